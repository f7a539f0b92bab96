/*
 * Turns core dumps off in two steps, each returning at once on failure, so a refused second step
 * leaves the zero limit of the first in force.
 */
#include "app/core_dumps.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qb {

Status disable_core_dumps() {
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_CORE, &none) != 0)
    return AppError::internal(std::string("Couldn't turn off core dumps: ") + std::strerror(errno));
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
    return AppError::internal(std::string("Couldn't turn off core dumps: ") + std::strerror(errno));
  return {};
}

}  // namespace qb
