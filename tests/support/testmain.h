#pragma once
// Tests whose list comes from the console's registrations (the smoke tests: one per registered
// window and dialog class) are added with ::testing::RegisterTest by a function that main()
// runs after the registration functions and before gtest reads its flags, so --gtest_list_tests
// and the filters see them. A test file hands its function over from a static initialiser:
//
//   const bool registered = testsupport::addtestregistration(registersmoketests);

#include <functional>

namespace testsupport {

// Keeps fn for main() to run; true, so that it can initialise a static.
bool addtestregistration(std::function<void()> fn);

// The program's tests run on one offscreen screen of width x height pixels, all of it available,
// in place of the platform's default one, unless QT_QPA_PLATFORM names another platform or
// options. Handed over from a static initialiser as above:
//
//   const bool screen = testsupport::usescreen(1280, 1000);
bool usescreen(int width, int height);

} // namespace testsupport
