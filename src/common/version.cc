#include "version.h"

namespace gerador {

const char kVersion[] = GERADOR_VERSION;

}  // namespace gerador
