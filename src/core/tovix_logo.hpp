// The dialog with List, Kill and Close.
#pragma once
#include <string>

#include "rt/frame.hpp"

// The dialog on the background picture cBrushRes; returns when it has closed.
void QELLOGO(const std::string &cBrushRes, RT_SITE);
