// gerador: writes one random instance of the travelling-salesman problem to
// "a.txt": the number of cities and the symmetric matrix of their distances.

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "count.h"
#include "getch.h"
#include "instance_file.h"
#include "interruption.h"
#include "matriz.h"
#include "random.h"
#include "usage.h"

int main(int argc, char** argv) {
  int status = 0;
  if (gerador::answer_usage_request(argc, argv, &status)) {
    return status;
  }
  gerador::handle_interruptions();
  FILE* fp = gerador::open_instance_file();
  if (fp == nullptr) {
    std::puts("Erro ao abrir o arquivo");
    return 1;
  }

  // Seeded before the prompt, so the time taken to answer does not matter.
  gerador::srand(static_cast<uint32_t>(std::time(nullptr)));

  std::fputs("Digite o numero de cidades: ", stdout);
  std::fflush(stdout);
  int32_t n = 0;
  if (!gerador::read_count(stdin, &n)) {
    std::fclose(fp);
    std::puts("Numero de cidades invalido");
    return 1;
  }

  // The count reaches the file together with the matrix, so a count whose
  // matrix cannot be held leaves the file empty.
  gerador::Matriz matriz = gerador::allocate_matriz(n);
  if (!matriz) {
    std::fclose(fp);
    std::puts("Memoria insuficiente");
    return 1;
  }
  // The rows are written as the fill makes them whole.
  gerador::MatrizFill fill;
  gerador::start_fill(&fill, matriz.get(), n);

  // Until the file is closed and whole, a run cut short empties it.
  gerador::empty_on_interruption(fp);
  const bool written = gerador::write_instance(fp, n, matriz.get(), &fill);
  gerador::finish_fill(&fill);
  const bool whole = gerador::close_instance_file(fp, written);
  gerador::keep_on_interruption();
  if (!whole) {
    std::puts("Erro ao gravar o arquivo");
    return 1;
  }

  gerador::getch();
  return 0;
}
