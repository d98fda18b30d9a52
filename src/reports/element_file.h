// --elements FILE: the satellite of the first argument, read from an
// element file and checked before anything is predicted for it.
#pragma once

#include "orbit/reader.h"
#include "reports/options.h"
#include "status/outcome.h"

#include <cstdio>
#include <string>
#include <vector>

// Reads opt.given.satellite.elements (or takes opt.element_file when it holds the file
// already read), finds the satellite the first argument names
// (catalogue number or name) and puts it in opt.satellite; the first
// argument then becomes its mean longitude on the season's reference day
// (positive west, for the screen's longitude), and an empty or missing
// SAT_NAME its name in the file. Several sets of one number are its
// history (orbit/elements.h). Refused (its refusal returned): a file
// that cannot be read or has no good entry, a satellite the file does not
// hold, a name that several satellites share, one that is not
// geostationary, elements (the set nearest) more than two years from the
// season's reference day (21 March or 22 September). Skipped entries of
// the file, elements more than 30 days from that day (a listing judges its
// rows itself), --min-elevation for a geostationary satellite and a fixed
// dish that loses its satellite are warnings on err.
done load_elements(options& opt, std::FILE* err);

// The season's reference day of the options (--season and --year, or
// --profile's day), UTC seconds; false without a season.
bool reference_day(const options& opt, double& out);

// Reads the element file at `path` ("-": standard input) into `file`, its
// skipped entries as warnings on err; refused for a file that cannot be
// read or holds no good entry. With keys, `file` keeps only the
// satellites they name (orbit::read_elements). A path that is an http:// or
// https:// URL is fetched (fetch/fetch.h) with the settings given, within
// the same size limit as files: a failure with a copy in the cache takes
// the copy, with a warning naming its age.
done read_element_file(const std::string& path, const fetch::settings& how, std::FILE* err,
                       orbit::element_file& file, const std::vector<std::string>& keys = {});
done read_element_file(const std::string& path, std::FILE* err, orbit::element_file& file,
                       const std::vector<std::string>& keys = {});

// Who a satellite of a file is in messages: "satellite 25544 (ISS)".
std::string satellite_who(const orbit::satellite& s);

// What a dish fixed at a satellite's mean position is warned of when the
// satellite strays `stray_deg` a day from it and the dish's half-power beam
// is `hpbw_deg` wide: empty while it stays within half the beam.
std::string fixed_dish_warning(double stray_deg, double hpbw_deg);
