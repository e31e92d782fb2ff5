#pragma once
// What the unit tests share: a condition raised, as its code and message
// number, so that rows of expectations stay short.

#include <ostream>

#include "conditions/conditions.h"

namespace korven {

struct Raised {
    int code;
    int message;
    bool operator==(const Raised&) const = default;
};

inline Raised raisedOf(const ConditionRaised& condition) { return {condition.code, messageNumber(condition.message)}; }

inline std::ostream& operator<<(std::ostream& out, const Raised& raised) {
    return out << "raised (" << raised.code << ", " << raised.message << ")";
}

}  // namespace korven
