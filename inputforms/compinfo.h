// Component-information files: INFO/TYPE<n>.INF under the MORVEX directory
// describes the parameters and inputs of component type n (name,
// description and units, three lines each).  A type whose parameter
// meanings depend on parameter values picks a MODE section of its file by
// PARMOD rules; type 4 has a fixed pattern of its own.  A file that is
// missing or does not fit the unit leaves the unit without data.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputforms/builderitems.h"

namespace mvx::forms {

// InfoDir + "\TYPE<n>.INF".
std::string InfoFileName(std::string_view InfoDir, std::int32_t TypeNo);

// Replaces a units line by its units field ("|" unit | unit | add | factor
// | min | max "|", or for "none min max" "|||0|1|" min | max "|"); false
// when the line has too few words or its numbers are no numbers.
bool BuildUnitsField(std::string& Line);

// Fills ParamDescs and InputDescs of the unit from the lines of its type's
// file; ConstList gives the values of names that PARMOD rules meet.
// Errors make the unit one without data and add their message.
void DescribeUnit(TUnitItem& Unit, const std::vector<std::string>& FileLines,
                  const std::vector<TConstItem>& ConstList, std::vector<TBuildMessage>& Messages);

// The type files read for one deck, by type number: the lines, or the
// code of the failed open.  A deck of many units of a type reads its
// file once.
struct TInfoFiles {
    struct Read {
        std::optional<std::vector<std::string>> Lines;
        int Code = 0;
    };
    std::map<int, Read> byType;
};

// Opens the unit's file in InfoDir (or takes it from `Files`, which keeps
// it for the next unit of the type) and describes the unit; false when the
// file could not be opened (the unit is then without data, and the
// message says so).
bool ReadUnitInfo(TUnitItem& Unit, std::string_view InfoDir, const std::vector<TConstItem>& ConstList,
                  std::vector<TBuildMessage>& Messages, TInfoFiles* Files = nullptr);

} // namespace mvx::forms
