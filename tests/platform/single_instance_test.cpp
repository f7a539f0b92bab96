/*
 * Checks the two inputs to running as a single instance: a bus name derived from the configuration
 * folder, and command-line arguments turned into local paths.
 */
#include "platform/gtk/single_instance.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

TEST(SingleInstance, EachConfigurationHasItsOwnValidBusName) {
  const std::string a = instance_app_id("/home/vet/.config/app.corvane.desktop");
  EXPECT_TRUE(g_application_id_is_valid(a.c_str())) << a;
  EXPECT_EQ(a, instance_app_id("/home/vet/.config/app.corvane.desktop"));
  EXPECT_NE(a, instance_app_id("/tmp/test-home/config/app.corvane.desktop"));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(a.rfind("app.corvane.desktop.", 0), 0u);
}

TEST(SingleInstance, ArgumentsBecomeAbsoluteLocalPaths) {
  // Relative arguments resolve against the working directory, so the expected path is built at run
  // time.
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(local_paths_from_arguments({"letter.pdf", "/tmp/dd214.pdf", "file:///tmp/knee%20MRI.png",
                                        "https://www.va.gov/decision.pdf"}),
            (std::vector<std::string>{here + "/letter.pdf", "/tmp/dd214.pdf", "/tmp/knee MRI.png"}));
  EXPECT_TRUE(local_paths_from_arguments({}).empty());
}

}  // namespace
}  // namespace qb
