#include "shell/schedule_cmd.h"

#include "outage/calc_stat.h"
#include "base/out_file.h"
#include "schedule/progress.h"
#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "zone/zone.h"
#include "session/state.h"

#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An option given where it has no effect, and what to do instead.
struct misplaced {
    bool given;
    const char* text;
};

std::string first_given(std::initializer_list<misplaced> list)
{
    for (const misplaced& m : list)
        if (m.given)
            return m.text;
    return {};
}

// The station file's name in messages.
std::string station_name(const options& opt)
{
    return opt.schedule == "-" ? std::string("standard input") : opt.schedule;
}

// An -o that is the station file itself (by any path) would lose the
// station; standard input, or standard output, is never that.
bool writes_over_station(const options& opt)
{
    struct stat in_st, out_st;
    return opt.schedule != "-" && !opt.out_file.empty() && opt.out_file != "-" &&
           ::stat(opt.schedule.c_str(), &in_st) == 0 && ::stat(opt.out_file.c_str(), &out_st) == 0 &&
           in_st.st_dev == out_st.st_dev && in_st.st_ino == out_st.st_ino;
}

schedule_format format_of(output out)
{
    return out == output::csv ? schedule_format::csv : out == output::json ? schedule_format::json
                                                                          : schedule_format::ics;
}

// A write to the output that failed, with the line that says so.
struct write_failed {
    std::string why;
};

// Computes the schedule and writes it as it is made: the head, every row,
// the tail. Throws write_failed, or what the model throws.
schedule_params params_of(const options& opt)
{
    schedule_params p;
    p.from = opt.from;
    p.to = opt.to;
    p.model = opt.has_model ? opt.model : model_kind::precise;
    p.pad_minutes = opt.pad;
    return p;
}

schedule_summary write_schedule(const options& opt, const schedule_params& p, const station_list& station,
                                double now, out_file& file, progress& bar)
{
    schedule_text text(format_of(opt.out), opt.pad, ics_options{now, opt.alarm});
    auto put = [&](const std::string& piece) {
        if (std::string why = file.write(piece); !why.empty())
            throw write_failed{why};
    };
    put(text.head());
    schedule_summary s = stream_schedule(station.rows, p, predict_season, dish_zone_clock,
                                         [&](schedule_row&& r) { put(text.row(r)); }, &bar);
    put(text.tail());
    return s;
}

} // namespace

// The clock of a dish: its zone's offsets, or the fixed hours of its utc,
// made as the single-dish reports make theirs.
offset_fn dish_zone_clock(const dish_row& d)
{
    state st;
    st.utc = d.q.utc;
    // station_zone_check lets through only names that fit.
    if (d.zone.size() < sizeof st.zone)
        std::memcpy(st.zone, d.zone.c_str(), d.zone.size() + 1);
    return clock_of(st);
}

std::string check_schedule(const options& opt)
{
    if (opt.schedule.empty()) {
        // --pdf, --png and --svg name their own file; -o names only a schedule's.
        const bool file_output = opt.out == output::pdf || opt.out == output::png || opt.out == output::svg;
        const bool listing = opt.listing();
        return first_given({
            {opt.pad != 0.0, "--pad: widens the windows of a station's schedule; give --schedule FILE"},
            {opt.alarm >= 0 && !(listing && opt.out == output::ics),
             "--alarm: sets the reminders of a calendar; give --ics with --from and --to or --schedule FILE"},
            {!opt.out_file.empty() && !file_output && !listing,
             "-o: names the file of a listing or a station's schedule; give --from and --to, or --schedule FILE"},
        });
    }
    if (!opt.positional.empty())
        return "--schedule: takes no SAT_LNG ... SIZE arguments ('" + opt.positional[0] +
               "' was given); the dishes come from the station file";
    return first_given({
        {opt.season != 0 || opt.year != 0,
         "--season and --year: a schedule holds both seasons of every year from --from to --to"},
        {opt.has_utc || !opt.tz.empty(),
         "--utc and --tz: a schedule keeps each dish's clock; give it in the zone or utc column of the station "
         "file"},
        {opt.days != 0, "--days: a schedule holds every window of each season"},
        {opt.has_freq || opt.beam_k != 70.0 || opt.height != 0.0,
         "--freq, --beam-k and --height: a schedule takes them from each dish's freq, k and height columns "
         "of the station file"},
        {opt.has_noise,
         "--tsys, --feed-loss, --threshold and --sun-temp: a schedule takes the receive chain from each "
         "dish's tsys, feed_loss and threshold columns of the station file, with the quiet sun"},
        {opt.alarm >= 0 && opt.out != output::ics, "--alarm: sets the reminders of a calendar; give --ics"},
    });
}

std::string station_zone_check(std::string_view name)
{
    if (name.size() >= sizeof state{}.zone)
        return "unknown zone";
    const zone_found f = find_zone(name);
    if (f.z)
        return {};
    // A name the database does not hold, or no database at all.
    return f.error.rfind("unknown", 0) == 0 ? std::string("unknown zone") : f.error;
}

int run_schedule(const options& opt, double now, std::FILE* out, std::FILE* err)
{
    const std::string name = station_name(opt);
    if (writes_over_station(opt)) {
        std::fprintf(err, "heliotab: -o %s: is the station file itself; give another file to write\n",
                     opt.out_file.c_str());
        return 2;
    }
    const station_list station = read_station(opt.schedule, station_zone_check);
    if (!station.ok()) {
        std::fprintf(err, "heliotab: %s\n", station.error.c_str());
        return 2;
    }
    const schedule_params p = params_of(opt);
    if (const std::string why = schedule_params_error(p); !why.empty()) {
        std::fprintf(err, "heliotab: %s\n", why.c_str());
        return 2;
    }

    // Written as it is made; the file is put in place only when all of it is.
    out_file file;
    if (const std::string why = file.open(opt.out_file, out); !why.empty()) {
        std::fprintf(err, "heliotab: %s\n", why.c_str());
        return 1;
    }
    progress bar(station.rows.size() * 2 * static_cast<std::size_t>(opt.to - opt.from + 1), "dish-seasons", err);
    schedule_summary s;
    try {
        s = write_schedule(opt, p, station, now, file, bar);
    } catch (const write_failed& e) {
        bar.finish();
        std::fprintf(err, "heliotab: %s\n", e.why.c_str());
        return 1;
    } catch (const std::exception& e) {
        bar.finish();
        std::fprintf(err, "heliotab: %s: %s\n", name.c_str(), e.what());
        return 2;
    }
    bar.complete();
    if (!opt.out_file.empty() && opt.out_file != "-")
        bar.phase("writing " + opt.out_file);
    const std::string why = file.commit();
    bar.finish();
    for (const std::string& w : s.warnings)
        std::fprintf(err, "heliotab: %s: %s\n", name.c_str(), w.c_str());
    if (!why.empty()) {
        std::fprintf(err, "heliotab: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
