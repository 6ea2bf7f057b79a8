// Texts of the kernel's error report: the message catalogue err.txt and the
// caption and text of the error box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runhost {

constexpr std::size_t kCatalogueTextMax = 255;
// The box text is composed in 100 characters, of which the full stop, the
// line break and the hint take 46.
constexpr std::size_t kBoxTextMax = 100;
constexpr std::size_t kBoxCatalogueTextMax = 54;
// The kernel's status for a listing it could not write whole.
constexpr std::int32_t kListingError = 4;

// "error" and the number: "error12", "error-3".
std::string errorKey(std::int32_t number);

// The catalogue text of an error number from `catalogue` (err.txt beside
// the program), read up to the end of its entry only.  A catalogue that is
// missing or cannot be read gives "error " and the number; a catalogue
// without the key gives "".
std::string GetErrorText(std::int32_t number, const std::string& catalogue = "err.txt");
// The same from the catalogue's bytes.
std::string catalogueText(std::int32_t number, std::string_view catalogue);

struct ErrorBox {
    std::string caption;
    std::string text;
};

// The system's text of an error number (errno) the kernel left in the run
// description; "" for none.
std::string systemReason(int systemError);

// The error box of a non-zero kernel status; a system error number adds
// its reason (not above 1000).
ErrorBox runErrorBox(std::int32_t status, const std::string& catalogue = "err.txt", int systemError = 0);
// The same with the catalogue text of `status` as GetErrorText gives it
// (not used above 1000) and the system's reason, when there is one.
ErrorBox composeErrorBox(std::int32_t status, const std::string& errorText, const std::string& reason = {});

} // namespace runhost
