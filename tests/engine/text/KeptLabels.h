#pragma once
// Label tests without a window: the system's sans-serif font, and a fixture
// that keeps the labels a test makes (retained) until the test ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/text/SystemFonts.h"

namespace testing_support {

inline std::string sansFile() { return engine::text::findSystemFont("DejaVu Sans").path; }

class KeptLabelsTest : public ::testing::Test {
protected:
    /// Keeps `label` (which must not be null) until the test ends.
    engine::Label* keep(engine::Label* label) {
        EXPECT_NE(label, nullptr);
        if (label) label->retain();
        _labels.push_back(label);
        return label;
    }
    void TearDown() override {
        for (engine::Label* label : _labels)
            if (label) label->release();
    }

private:
    std::vector<engine::Label*> _labels;
};

}  // namespace testing_support
