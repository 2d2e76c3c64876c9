// The masked edit: digit places only, as many as the mask has.
#include "platform/widgets/maskedit.h"
#include "support/form_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskEdit, TakesDigitsUpToTheMasksPlaces) {
  platform::MaskEdit edit;
  edit.setEditMask("999");
  edit.show();
  typeText(&edit, "1a2-34");
  EXPECT_EQ(edit.text(), "123");
  EXPECT_EQ(edit.maxLength(), 3);
}

} // namespace
