#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Text made fit for a case name: letters and digits kept, a minus sign spelt
// out, anything else an underscore ("-1.5" gives "minus1_5").
std::string caseName(const std::string& text);

// A number as a case name: 0.25 gives "0_25".
std::string caseName(float value);

// Names numeric parameters by their value.
struct NumberName {
    template <class Number>
    std::string operator()(const ::testing::TestParamInfo<Number>& info) const
    {
        return caseName(static_cast<float>(info.param));
    }
};

} // namespace testsupport
