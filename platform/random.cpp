#include "platform/random.hpp"

namespace platform {
namespace {

std::uint32_t state = 1;

}  // namespace

void seedRandom(std::uint32_t seed) { state = seed; }

int nextRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

std::uint32_t randomState() { return state; }

}  // namespace platform
