#include <gtest/gtest.h>

#include "rt/file.hpp"
