/*
 * One generator, seeded once from std::random_device, serves every call.
 */
#include "kit/sys/random.hpp"

#include <random>

namespace kit {

unsigned NRANDOM(unsigned nRange) {
    static std::mt19937 gen{std::random_device{}()};
    if (nRange == 0)
        return 0;
    return std::uniform_int_distribution<unsigned>(0, nRange - 1)(gen);
}

} // namespace kit
