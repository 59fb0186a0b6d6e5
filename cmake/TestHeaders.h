// Precompiled with cmake/StdHeaders.h for every test program (see
// client_test_code in ProjectTargets.cmake).
#pragma once
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
