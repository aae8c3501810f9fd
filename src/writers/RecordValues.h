#pragma once
// The first value of every code of one record (a table record or an
// entity), read as the drawing's views and lights need them: a missing
// value gives its fallback, one that is not a finite number marks the
// whole reading as failed.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"
#include "reader/ValueText.h"

namespace vantorel {

class RecordValues {
public:
    explicit RecordValues(DxfGroup groups) {
        for (; groups; groups = groups.NextGroup()) values_.emplace(groups.Code(), groups.Value());
    }
    std::string_view Text(std::int16_t code) const {
        const auto found = values_.find(code);
        return found == values_.end() ? std::string_view() : found->second;
    }
    bool Has(std::int16_t code) const { return !Text(code).empty(); }
    double Number(std::int16_t code, double fallback) {
        const std::string_view text = Text(code);
        if (text.empty()) return fallback;
        const std::optional<double> value = StrictNumberValue(text);
        if (!value || !std::isfinite(*value)) failed_ = true;
        return value.value_or(fallback);
    }
    std::int32_t Whole(std::int16_t code, std::int32_t fallback) {
        const std::string_view text = Text(code);
        if (text.empty()) return fallback;
        const std::optional<std::int32_t> value = IntegerValue32(text);
        if (!value) failed_ = true;
        return value.value_or(fallback);
    }
    Vec3 Point(std::int16_t code, Vec3 fallback = {}) {
        return {Number(code, fallback.x), Number(code + 10, fallback.y),
                Number(code + 20, fallback.z)};
    }
    bool Failed() const { return failed_; }

private:
    std::map<std::int16_t, std::string_view> values_;
    bool failed_ = false;
};

}  // namespace vantorel
