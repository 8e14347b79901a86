#pragma once
// The private X server of a test program that links tests/x11/XServerGTest.cpp.

#include "xsession/XServerEnvironment.h"

XServerEnvironment* testXServer();
