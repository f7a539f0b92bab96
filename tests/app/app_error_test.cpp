/*
 * Checks that the io, database and data_format factories prefix the caller's text with their
 * category.
 */
#include <gtest/gtest.h>

#include "app/app_error.hpp"

TEST(AppError, WrappingPrefixes) {
  EXPECT_EQ(qb::AppError::io("x").message, "File error: x");
  EXPECT_EQ(qb::AppError::database("x").message, "Database error: x");
  EXPECT_EQ(qb::AppError::data_format("x").message, "Data format error: x");
}
