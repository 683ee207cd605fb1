// Pseudo-random numbers of the kit.
#pragma once

namespace kit {

// A pseudo-random whole number from 0 to nRange - 1 (0 when nRange is 0).
unsigned NRANDOM(unsigned nRange);

} // namespace kit
