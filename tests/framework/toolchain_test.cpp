/*
 * Checks that LONG is four bytes wide, as Windows defines it.
 */
#include <windows.h>
#include <catch2/catch.hpp>
TEST_CASE("toolchain") { REQUIRE(sizeof(LONG) == 4); }
