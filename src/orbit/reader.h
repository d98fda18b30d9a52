// Element files: text in, satellites out. The format is found from the
// content: two-line element sets (with or without name lines, one or many),
// OMM as CSV (a header row naming EPOCH and MEAN_MOTION), XML or JSON, the
// 11-parameter CSV (orbit/eleven.h), and operators' ephemerides, CCSDS OEM
// in KVN or XML (orbit/oem.h).
//
// Errors and warnings begin with the file's name and the line
// ("sats.tle:12: checksum: ..."), name the field, and say what was wrong
// and what is accepted. In a file of many satellites a broken entry is
// skipped with a warning; a file whose every entry is broken, or whose
// only entry is, is refused.
#pragma once

#include "orbit/elements.h"
#include "status/outcome.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

enum class element_format { unknown, tle, omm_csv, omm_xml, omm_json, eleven_csv, oem_kvn, oem_xml };

// The format's name for messages ("two-line elements", "OMM JSON" ...).
const char* format_name(element_format f);

// The format the text is in, from its first characters and first line.
element_format detect_format(std::string_view text);

// An entry that was not read, and why.
struct skipped_entry {
    int line = 0;
    int catalogue = -1;       // -1 when it could not be read either
    std::string name;
    std::string reason;       // "FIELD: problem"
};

struct element_file {
    std::string name;                    // the file's name, as given
    element_format format = element_format::unknown;
    std::vector<satellite> satellites;   // in the file's order
    std::vector<skipped_entry> skipped;
    std::vector<std::string> warnings;   // one a skipped entry, ready to show
    std::size_t good_entries = 0;        // every good entry of the file, kept or not
};

// Reads an element file's text; file_name is only for the messages. With
// keys, only the satellites and skipped entries that one of them names
// (as find_satellite matches a key) are kept, the others counted and
// their text let go: a big file is searched for a few satellites in
// little more memory than its text. Refusals and warnings are the same
// either way, and so is find_satellite's answer for any of the keys. A
// file refused as a whole gives nothing of what was read before its
// refusal was found.
outcome<element_file> read_elements(std::string_view text, std::string_view file_name,
                                    const std::vector<std::string>& keys = {});

// A satellite of a file by its catalogue number ("25544", alpha-5 "A1234"),
// its name (whole, without regard to case or surrounding blanks) or, for
// an ephemeris whose object has no catalogue number, its id. The
// errors: none given; unknown; ambiguous (naming each candidate's number
// and line); and a key that matches only a skipped entry, naming its line
// and why it was skipped.
// Several sets of one numbered satellite are found as one satellite with
// its history (orbit/elements.h), which the lookup holds. The refusals
// are those errors.
struct found_satellite {
    const satellite* sat = nullptr;             // never null
    std::shared_ptr<const satellite> history;   // what sat points to, for a history
};
using satellite_lookup = outcome<found_satellite>;
satellite_lookup find_satellite(const element_file& f, std::string_view key);

} // namespace orbit
