// Starts the private X server once for all tests of the program and stops it at the end.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/TestXServer.h"

namespace {

XServerEnvironment gServer;

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!gServer.start()) std::fprintf(stderr, "X server environment: %s\n", gServer.failure().c_str());
    }
    void TearDown() override { gServer.stop(); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

XServerEnvironment* testXServer() { return &gServer; }
