// Display tests side by side: each test process on an Xvfb of its own when CTest asks for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/probe/process.h"

namespace {

// CTest gives every display test QORVANE_TEST_OWN_XVFB=1: the test then runs on an Xvfb of its
// own, started before its first test and ended after its last, so display tests run side by side
// and no click or pixel read lands in another test's window. Run by hand, a test binary uses the
// DISPLAY it is given.
class TOwnXvfb : public ::testing::Environment {
public:
  void SetUp() override {
    server_ = std::make_unique<qtest::TXvfb>("2048x1536");
    if (server_->Name().empty()) {
      std::fprintf(stderr, "QORVANE_TEST_OWN_XVFB: /usr/bin/Xvfb did not start\n");
      std::exit(1);
    }
    setenv("DISPLAY", server_->Name().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

private:
  std::unique_ptr<qtest::TXvfb> server_;
};

[[maybe_unused]] const ::testing::Environment *const gOwnXvfb =
    std::getenv("QORVANE_TEST_OWN_XVFB") ? ::testing::AddGlobalTestEnvironment(new TOwnXvfb)
                                         : nullptr;

} // namespace
