// The floor for the smallest instance: a program built and linked as gerador
// is, which does nothing but start and end.
int main() { return 0; }
