// The printed page read back: the PNG's pixels where the season's geometry
// puts the circles and the central track, the SVG parsed as XML, the PDF
// turned into an image by poppler, and the file handling around them.
#include "session/state.h"
#include "chart/page.h"
#include "orbit/field.h"
#include "outage/predict.h"
#include "reference_station.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The starting point of the tests below: callers change the returned state before they make a page
// of it.
state example(model_kind m)
{
    return reference_state(m);
}

// A satellite near 87 W, inclined 4.5 degrees, of elements `days` after
// the first day of 1992, the dish on it pointed as `p`.
void on_elements(state& st, double days, pointing_kind p)
{
    // The epoch is a whole day plus a fraction: with `days` 70 it falls on 11 March 1992, and the
    // fraction 0.25 makes that 06:00 UTC. The cast drops any part of a day in `days`. The page
    // cases below expect these very figures in their "Elements:" line, so a change here must be
    // made there too.
    orbit::mean_elements e;
    e.epoch.day = orbit::days_to_new_year(1992) + static_cast<std::int64_t>(days);
    e.epoch.frac = 0.25;
    e.mean_motion = 1.00271;
    e.eccentricity = 0.0003;
    e.inclination = 4.5;
    e.node = 80.0;
    e.arg_perigee = 270.0;
    e.mean_anomaly = 171.5753;
    orbit::satellite s;
    s.catalogue = 99001;
    s.elements = e;
    st.elements = s;
    st.given.dish.pointing = p;
    // Sets the precise model whatever model the state was made for.
    st.given.model.model = model_kind::precise;
}

// Doubles as the suffix of the parameterized tests' names, where gtest takes only letters, digits
// and underscores.
std::string name_of(model_kind m) { return m == model_kind::precise ? "precise" : "classic"; }

// A folder of its own under $TMPDIR, removed afterwards.
struct scratch {
    fs::path dir;
    scratch()
    {
        const char* t = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp writes the folder's real name over the six X's,
        // so the template has to be a writable string and not a literal.
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/heliotab-page-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("no scratch folder");
        // Set only once the folder exists. When the constructor throws, the destructor does not
        // run, so nothing is removed.
        dir = tmpl;
    }
    ~scratch() { fs::remove_all(dir); }
    // Only joins the names: no file is made, and `name` may hold a subfolder, as in
    // "real/page.svg".
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename().string());
        // A directory is listed in no set order; sorting lets the tests compare the names with a
        // fixed list.
        std::sort(n.begin(), n.end());
        return n;
    }
};

// A file that can't be opened reads as an empty string, so callers see a failed comparison and not
// an exception. On a pipe the open waits for a writer and the read goes on until the writer
// closes.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A PNG read back through cairo.
struct image {
    cairo_surface_t* s;
    // cairo returns a surface even when the file is missing or is no PNG, with the failure in its
    // status. Ask ok() before reading pixels.
    explicit image(const std::string& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
    ~image() { cairo_surface_destroy(s); }
    // The destructor gives up one reference; a copied pointer would give up the same one twice.
    image(const image&) = delete;
    image& operator=(const image&) = delete;
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    // Red, green and blue, 0 to 255, of the pixel at (x, y).
    std::array<int, 3> at(int x, int y) const
    {
        // Rows lie a stride apart, which may be more than four bytes times the width.
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        // cairo keeps a pixel as a 32-bit word in the machine's own byte order, red in bits 16 to
        // 23. Copying it into an integer and shifting gives the same colours on either byte order,
        // and memcpy avoids reading bytes through a pointer of another type.
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // Each channel may be off by 50 of 255, which leaves room for blended edges: pure red matches
    // from (205, 0, 0) to (255, 50, 50). A point off the image matches no colour, and the bounds
    // have to be checked before at(), which checks none.
    bool is(int x, int y, const page_rgb& c) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return false;
        const auto p = at(x, y);
        return std::abs(p[0] - c.r * 255) <= 50 && std::abs(p[1] - c.g * 255) <= 50 && std::abs(p[2] - c.b * 255) <= 50;
    }
    // A pixel of colour c within a pixel of the point (x, y), in points at
    // `px_per_pt` pixels a point.
    bool near(double x, double y, const page_rgb& c, double px_per_pt) const
    {
        // Takes the pixel the point falls in, then the three by three block around it. At 50 dpi,
        // x = 100 points gives 69.4, so columns 68 to 70 are tried.
        const int px = static_cast<int>(std::floor(x * px_per_pt)), py = static_cast<int>(std::floor(y * px_per_pt));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is(px + dx, py + dy, c))
                    return true;
        return false;
    }
};

// A point is 1/72 inch, so this is the number of pixels to a point.
constexpr double png_scale = png_dpi / 72.0;

int draw(const page_input& in, const std::string& path, page_format f)
{
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't stand
    // in a function that returns one. The status lets the calling test stop by itself before it
    // reads a file that was not written.
    const done drawn = draw_page(in, path, f);
    EXPECT_TRUE(drawn.ok()) << drawn.message();
    return drawn ? exit_ok : exit_failed;
}

// The four extreme points of a circle of radius r degrees around the boresight.
std::vector<std::array<double, 2>> extremes(const page_chart& f, double r)
{
    // In the order right, left, top, bottom; the PDF test takes the first by its index. Page y
    // grows downwards, so the top is at cy - d.
    const double d = r * f.pt_per_deg;
    return {{f.cx + d, f.cy}, {f.cx - d, f.cy}, {f.cx, f.cy - d}, {f.cx, f.cy + d}};
}

// The example's page of the model drawn as a PNG, and read back.
struct drawn_png {
    // The order of the members matters, since they are initialized in it: the folder and the input
    // first, then the drawing, whose result is kept in `status`, and last the image read from the
    // drawn file. They are destroyed in reverse, so the folder goes last.
    scratch tmp;
    page_input in;
    int status;
    image img;
    explicit drawn_png(model_kind m)
        : in(page_input_of(example(m), "SAT 87W", "Wilkes-Barre")),
          status(draw(in, tmp.at("p.png"), page_format::png)), img(tmp.at("p.png"))
    {
    }
};

// Each test of this fixture runs once per model, and GetParam() gives the model.
class png_page : public testing::TestWithParam<model_kind> {};

TEST_P(png_page, is_a4_at_150_dpi)
{
    const drawn_png d(GetParam());
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.img.ok());
    // 595 by 842 points at 150 dpi come to 1239.6 by 1754.2 pixels, rounded to whole ones.
    EXPECT_EQ(d.img.width(), 1240);
    EXPECT_EQ(d.img.height(), 1754);
    // The page is the only file left, so nothing that was used while writing it stays behind.
    EXPECT_EQ(d.tmp.names(), std::vector<std::string>{"p.png"});
}

TEST_P(png_page, circles_stand_where_their_angles_put_them)
{
    const drawn_png d(GetParam());
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.img.ok());
    const page_input& in = d.in;
    const image& img = d.img;
    const page_chart f = tracks_frame(in);
    const season_result& s = in.season;
    // alpha is the outage circle's radius in degrees and differs from day to day; the circle drawn
    // is the central day's.
    const double alpha = s.days[static_cast<std::size_t>(s.central)].alpha;
    for (const auto& p : extremes(f, alpha))
        EXPECT_TRUE(img.near(p[0], p[1], outage_colour, png_scale)) << "outage circle at " << p[0] << ", " << p[1];
    // Not a larger or a smaller circle: nothing red a sixth of the radius
    // inside it or outside it, above and below the boresight.
    for (double k : {5.0 / 6.0, 7.0 / 6.0}) {
        for (const auto& p : extremes(f, alpha * k))
            EXPECT_FALSE(img.near(p[0], p[1], outage_colour, png_scale)) << "red at " << k << " of the radius";
    }
    // hpbw is the full width of the beam, so the circle's radius is half of it. It is looked for
    // on the precise model's page only.
    if (s.model == model_kind::precise) {
        for (const auto& p : extremes(f, s.hpbw / 2.0))
            EXPECT_TRUE(img.near(p[0], p[1], half_power_colour, png_scale)) << "half-power circle at " << p[0];
    }
}

TEST_P(png_page, only_the_central_track_is_in_its_colour)
{
    const drawn_png d(GetParam());
    ASSERT_EQ(d.status, 0);
    ASSERT_TRUE(d.img.ok());
    const page_input& in = d.in;
    const image& img = d.img;
    const page_chart f = tracks_frame(in);
    const season_result& s = in.season;
    // Where a day's track stands `minutes` after that day's peak, in points on the page. track_at
    // takes seconds, hence the 60. The sky's y grows upwards and the page's downwards, hence the
    // minus.
    auto point = [&](const outage_day& d, double minutes) {
        const sky_offset o = track_at(s, d, d.peak + 60.0 * minutes);
        return std::array<double, 2>{f.cx + o.x * f.pt_per_deg, f.cy - o.y * f.pt_per_deg};
    };
    const outage_day& mid = s.days[static_cast<std::size_t>(s.central)];
    for (double m : {1.0, -3.0, 11.0, -13.0}) {
        const auto p = point(mid, m);
        // Checked before the pixel, so that a time too far from the peak shows up as a badly
        // chosen time and not as a missing track.
        ASSERT_LT(std::fabs(p[0] - f.cx), f.width / 2.0) << m << " min stays in the box";
        EXPECT_TRUE(img.near(p[0], p[1], central_colour, png_scale)) << "central day, " << m << " min";
    }
    // The days just before and after the central one, so both must exist in the season. Near an
    // equinox the sun's declination moves about 0.4 degrees a day, which keeps the neighbouring
    // tracks apart.
    for (int i : {s.central - 1, s.central + 1}) {
        const auto p = point(s.days[static_cast<std::size_t>(i)], 11.0);
        EXPECT_TRUE(img.near(p[0], p[1], track_colour, png_scale)) << "day " << i;
        EXPECT_FALSE(img.near(p[0], p[1], central_colour, png_scale)) << "day " << i;
    }
}

// The lambda names the runs after the model, ending in "/classic" and "/precise" instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(models, png_page, testing::Values(model_kind::classic, model_kind::precise),
                         [](const testing::TestParamInfo<model_kind>& i) { return name_of(i.param); });

// Pixels of the central day's colour below the tracks chart and its legend:
// the degradation curve.
int curve_pixels(const page_input& in, const scratch& tmp)
{
    // Each call draws over the same n.png, so the count belongs to the latest input.
    EXPECT_EQ(draw(in, tmp.at("n.png"), page_format::png), 0);
    image img(tmp.at("n.png"));
    EXPECT_TRUE(img.ok());
    const page_chart f = tracks_frame(in);
    int n = 0;
    // Starts 60 points below the chart's box to pass over the legend, which also uses the colour,
    // and runs to the foot of the page.
    for (int y = static_cast<int>((f.top + f.height + 60.0) * png_scale); y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.is(x, y, central_colour) ? 1 : 0;
    return n;
}

class noise_page : public testing::TestWithParam<model_kind> {};

TEST_P(noise_page, degradation_is_the_days_own_noise_model)
{
    const page_input in = page_input_of(example(GetParam()), "SAT 87W", "Wilkes-Barre");
    // The function may be empty, as the next test makes it, and calling an empty one would throw.
    ASSERT_TRUE(in.degradation);
    // The table's rows are a run of the season's days: `rows.first` is an index into `days`, not a
    // row number.
    for (int i = in.rows.first; i < in.rows.first + in.rows.count; ++i) {
        const outage_day& d = in.season.days[static_cast<std::size_t>(i)];
        // The page has one curve for all its days. For the classic model and for the central day
        // it must give back the day's own figure to the last bit; a precise day with a 10 dB peak
        // may be off by 0.101 dB.
        if (i == in.season.central || GetParam() == model_kind::classic)
            EXPECT_EQ(in.degradation(d.least_sep), d.peak_db) << "day " << i;
        else   // the precise days' sun differs by its distance only
            EXPECT_NEAR(in.degradation(d.least_sep), d.peak_db, 0.001 + 0.01 * d.peak_db) << "day " << i;
    }
}

TEST_P(noise_page, degradation_is_drawn_only_with_a_noise_model)
{
    scratch tmp;
    page_input in = page_input_of(example(GetParam()), "SAT 87W", "Wilkes-Barre");
    // Read together with the two zeros below: with the curve gone nothing else in that area has
    // the colour, so the pixels counted here are the curve's.
    EXPECT_GT(curve_pixels(in, tmp), 500);
    page_input none = in;
    none.degradation = nullptr;
    EXPECT_EQ(curve_pixels(none, tmp), 0);
    page_input unknown = in;
    // The function is still set here, so the page also has to look at the days' own figures before
    // it draws the curve.
    for (outage_day& d : unknown.season.days)
        d.peak_db = NAN;
    EXPECT_EQ(curve_pixels(unknown, tmp), 0) << "days without their peak degradation";
}

INSTANTIATE_TEST_SUITE_P(models, noise_page, testing::Values(model_kind::classic, model_kind::precise),
                         [](const testing::TestParamInfo<model_kind>& i) { return name_of(i.param); });

// --- SVG and PDF ---------------------------------------------------------------

std::string python()
{
    // Debian's lxml is for the system's interpreter.
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Prints the page's size and viewBox, then the bounding box of the widest path stroked in pure
// red, as least and greatest x, then y. Taking the widest passes over shorter red strokes. The
// numbers in a path's data are read as alternating x and y; the control points of a circle's arcs
// do not reach beyond its extremes, so the box is the circle's own. Without any red path the last
// print fails and the script exits with an error.
const char svg_check[] = R"(import re, sys
from lxml import etree
root = etree.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
assert root.tag == ns + 'svg', root.tag
print(root.get('width'), root.get('height'), root.get('viewBox'))
best = None
for e in root.iter(ns + 'path'):
    if 'stroke:rgb(100%,0%,0%)' not in (e.get('style') or ''):
        continue
    v = [float(n) for n in re.findall(r'-?\d+(?:\.\d+)?', e.get('d'))]
    box = (min(v[0::2]), max(v[0::2]), min(v[1::2]), max(v[1::2]))
    if best is None or box[1] - box[0] > best[1] - best[0]:
        best = box
print(*best)
)";

TEST(svg_page, parses_as_xml_with_the_outage_circle_around_the_boresight)
{
    scratch tmp;
    // The names carry a dash and a degree sign in UTF-8, and also a byte that is not valid UTF-8
    // and a line break. An XML parser refuses the stray byte if it reaches the file as it is.
    const page_input in = page_input_of(example(model_kind::precise), "SAT \xE2\x80\x94 87\xC2\xB0W", "Wilkes\xFF-Barre\n");
    ASSERT_EQ(draw(in, tmp.at("p.svg"), page_format::svg), 0);
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(tmp.at("check.py")) << svg_check;
    // Errors go to the same file as the output, so a failing script's traceback appears in the
    // test's message. The 2>&1 has to follow the redirection to the file to have that effect.
    const std::string cmd = python() + " " + tmp.at("check.py") + " " + tmp.at("p.svg") + " > " + tmp.at("out") +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(tmp.at("out"));
    std::istringstream out(slurp(tmp.at("out")));
    std::string w, h, vb0, vb1, vb2, vb3;
    double x0, x1, y0, y1;
    // The viewBox holds four numbers and so takes four words. If anything is missing, the stream
    // fails and the check below stops the test before unset numbers are used.
    out >> w >> h >> vb0 >> vb1 >> vb2 >> vb3 >> x0 >> x1 >> y0 >> y1;
    ASSERT_TRUE(out) << slurp(tmp.at("out"));
    EXPECT_EQ(w, "595pt");
    EXPECT_EQ(h, "842pt");
    EXPECT_EQ(vb2 + " " + vb3, "595 842");
    const page_chart f = tracks_frame(in);
    const double r = in.season.days[static_cast<std::size_t>(in.season.central)].alpha * f.pt_per_deg;
    EXPECT_NEAR(x0, f.cx - r, 0.01);
    EXPECT_NEAR(x1, f.cx + r, 0.01);
    EXPECT_NEAR(y0, f.cy - r, 0.01);
    EXPECT_NEAR(y1, f.cy + r, 0.01);
}

TEST(pdf_page, poppler_renders_an_a4_portrait_page_with_the_outage_circle)
{
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    scratch tmp;
    const page_input in = page_input_of(example(model_kind::classic), "SAT 87W", "Wilkes-Barre");
    ASSERT_EQ(draw(in, tmp.at("p.pdf"), page_format::pdf), 0);
    EXPECT_EQ(slurp(tmp.at("p.pdf")).substr(0, 5), "%PDF-");
    // At 50 dpi the page is about 413 by 585 pixels, quick to go through one by one.
    constexpr int dpi = 50;
    // With -singlefile pdftoppm adds no page number to the name, so the image is exactly shot.png.
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + tmp.at("p.pdf") + " " +
                            tmp.at("shot") + " > " + tmp.at("out") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(tmp.at("out"));
    image img(tmp.at("shot.png"));
    ASSERT_TRUE(img.ok());
    EXPECT_NEAR(img.width(), page_width_pt * dpi / 72.0, 1.0);
    EXPECT_NEAR(img.height(), page_height_pt * dpi / 72.0, 1.0);
    // Counts every pixel that is not close to white. The page must have more than a fiftieth of
    // them, about 4800 here.
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            inked += img.is(x, y, {1.0, 1.0, 1.0}) ? 0 : 1;
    EXPECT_GT(inked, img.width() * img.height() / 50) << "the page is all but blank";
    const page_chart f = tracks_frame(in);
    const double alpha = in.season.days[static_cast<std::size_t>(in.season.central)].alpha;
    // The first of the extremes, the point to the right of the boresight.
    const auto right = extremes(f, alpha)[0];
    EXPECT_TRUE(img.near(right[0], right[1], outage_colour, dpi / 72.0));
}

// --- what the page states --------------------------------------------------------

// The page's text as poppler reads it from the PDF, laid out in lines.
std::string pdf_text(const page_input& in, const scratch& tmp)
{
    // Callers check first that pdftotext is installed. With -layout it keeps a table's row on one
    // line, which line_with relies on.
    EXPECT_EQ(draw(in, tmp.at("t.pdf"), page_format::pdf), 0);
    const std::string cmd = "pdftotext -layout " + tmp.at("t.pdf") + " " + tmp.at("t.txt") + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return slurp(tmp.at("t.txt"));
}

// The page's line that holds `what`, empty when none does.
std::string line_with(const std::string& text, const std::string& what)
{
    const std::size_t at = text.find(what);
    if (at == std::string::npos)
        return "";
    // On the text's first line rfind finds nothing and returns npos, and npos + 1 wraps to 0, the
    // start of the text. On the last line the length comes out huge, and substr cuts it to what
    // there is.
    const std::size_t from = text.rfind('\n', at) + 1;
    return text.substr(from, text.find('\n', at) - from);
}

// One input and what its page must say. `set` changes the example's state before the page is made
// from it.
struct stated_case {
    const char* name;
    model_kind model;
    std::function<void(state&)> set;
    std::vector<std::string> shown;     // on the page
    std::vector<std::string> marked;    // the table's rows (by date) that carry the '*'
    std::vector<std::string> unmarked;  // and some that do not
    // A case that leaves this out checks that the page has no elements line. The cases with
    // elements must give a list of their own, even an empty one, to replace it.
    std::vector<std::string> absent = {"Elements:"};   // not on the page
};

// gtest finds this by its name and prints the case by it in place of its raw bytes.
void PrintTo(const stated_case& c, std::ostream* os) { *os << c.name; }

const char clock_note[] = "* the station's clock changes before this row";

const stated_case stated_cases[] = {
    {"classic_defaults", model_kind::classic, [](state&) {},
     {"Dish: 3.00 m, 4.00 GHz", "Noise: Tsys 130 K, feed loss 0.00 dB, sun 42426 K (the quiet sun at 4.00 GHz)",
      "Windows: within the classic model's outage angle"},
     {},
     {"02/27/92", "03/08/92"}},
    {"classic_threshold_is_the_degradation_s_only", model_kind::classic, [](state& st) { st.given.noise.threshold = 3.0; },
     {"Windows: within the classic model's outage angle; the threshold of 3 dB is drawn on the degradation only"},
     {},
     {}},
    {"precise_settings_given", model_kind::precise,
     [](state& st) {
         // None of these equals a figure the other cases expect (4.00 GHz, beam k 70, Tsys 130 K,
         // no feed loss), so a page that passed over one of them would lack its line.
         st.given.model.freq = 11.7;
         st.given.model.beam_k = 65.0;
         st.given.noise.tsys = 100.0;
         st.given.noise.feed_loss = 0.5;
         st.given.noise.threshold = 2.5;
         st.given.noise.sun_temp = 50000.0;
     },
     {"Dish: 3.00 m, 11.70 GHz, beam k 65", "Noise: Tsys 100 K, feed loss 0.50 dB, sun 50000 K",
      "Windows: where the sun's noise degrades C/N by 2.5 dB or more"},
     {},
     {}},
    {"precise_geometric_rule", model_kind::precise, [](state&) {},
     {"Dish: 3.00 m, 4.00 GHz, beam k 70", "Windows: where the sun's disc touches the half-power beam"},
     {},
     {}},
    // New York's clocks go forward on 8 March 2026, within the table.
    {"rows_after_a_clock_change", model_kind::precise,
     [](state& st) {
         // The change falls inside the season's rows: the row of 8 March has the mark and so does
         // the next one, while the row of 7 March has none.
         st.given.dish.zone = "America/New_York";
         st.given.period.season = season_half::spring;
         st.given.period.year = 2026;
     },
     {clock_note},
     {"03/08/26", "03/09/26"},
     {"02/27/26", "03/07/26"}},
    // The elements the page rests on; STALE beyond 30 days from the season.
    {"elements_near_the_season", model_kind::precise, [](state& st) { on_elements(st, 70.0, pointing_kind::mean); },
     {"Elements: no. 99001, epoch 1992-03-11 06:00 UTC (10 days before the season), inclination 4.50°, "
      "pointing mean"},
     {},
     {},
     {"STALE"}},
    {"stale_elements", model_kind::precise, [](state& st) { on_elements(st, -200.0, pointing_kind::track); },
     {"Elements: no. 99001, epoch 1991-06-15 06:00 UTC (280 days before the season), inclination 4.50°, "
      "pointing track STALE"},
     {},
     {},
     {}},
    // In 1992 they went forward in April: no mark, no note.
    {"a_zone_without_a_change", model_kind::classic,
     [](state& st) { st.given.dish.zone = "America/New_York"; },
     {},
     {},
     {"02/27/92", "03/08/92"}},
};

class page_states : public testing::TestWithParam<stated_case> {};

TEST_P(page_states, the_settings_its_figures_depend_on_and_the_clock_s_marks)
{
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const stated_case& c = GetParam();
    state st = example(c.model);
    c.set(st);
    scratch tmp;
    const std::string text = pdf_text(page_input_of(st, "SAT 87W", "Wilkes-Barre"), tmp);
    // On a failure only the first 1500 characters of the page are shown, to keep the message
    // readable.
    for (const std::string& s : c.shown)
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text.substr(0, 1500);
    for (const std::string& date : c.marked) {
        const std::string row = line_with(text, date);
        ASSERT_FALSE(row.empty()) << date;
        // The rest of the row from its last character that is not a space, so it equals "*" only
        // when the mark ends the row. The row holds a date, so such a character exists.
        EXPECT_EQ(row.substr(row.find_last_not_of(' ')), "*") << row;
    }
    for (const std::string& date : c.unmarked) {
        const std::string row = line_with(text, date);
        ASSERT_FALSE(row.empty()) << date;
        EXPECT_EQ(row.find('*'), std::string::npos) << row;
    }
    // Holds both ways: the note must be there when some row is marked, and must be missing when
    // the case lists none.
    EXPECT_EQ(text.find(clock_note) != std::string::npos, !c.marked.empty());
    for (const std::string& s : c.absent)
        EXPECT_EQ(text.find(s), std::string::npos) << s;
}

INSTANTIATE_TEST_SUITE_P(inputs, page_states, testing::ValuesIn(stated_cases),
                         [](const testing::TestParamInfo<stated_case>& i) { return std::string(i.param.name); });

// --- files ---------------------------------------------------------------------------

const char png_magic[] = "\x89PNG\r\n\x1a\n";

// One path to write to and what must come of it. `path` runs inside the test, after the scratch
// folder is made, and may put files there or change the current folder.
struct file_case {
    const char* name;
    std::function<std::string(const scratch&)> path;   // sets the scene, gives the path
    bool written;
    const char* reason;                                  // in the error, when not written
    std::vector<std::string> left;                       // the scratch folder afterwards
};

void PrintTo(const file_case& c, std::ostream* os) { *os << c.name; }

const file_case file_cases[] = {
    {"a_new_file", [](const scratch& t) { return t.at("new.png"); }, true, "", {"new.png"}},
    {"a_name_in_the_current_folder",
     [](const scratch& t) {
         // The current folder belongs to the whole process; the test that runs the case puts it
         // back.
         EXPECT_EQ(::chdir(t.dir.c_str()), 0);
         return std::string("here.png");
     },
     true, "", {"here.png"}},
    {"an_old_file_replaced_whole",
     [](const scratch& t) {
         // Much longer than a page, so writing over it in place without cutting it short would
         // leave x's after the page's end.
         std::ofstream(t.at("old.png")) << std::string(5'000'000, 'x');
         return t.at("old.png");
     },
     true, "", {"old.png"}},
    {"a_folder_that_does_not_exist", [](const scratch& t) { return t.at("none/p.png"); }, false,
     "No such file or directory; check the folder of the --png file exists", {}},
    {"a_folder", [](const scratch& t) {
         // The path is taken by a folder, which must still be there afterwards, as `left` says.
         fs::create_directory(t.at("sub"));
         return t.at("sub");
     },
     false, "it is a folder; give --png a file name", {"sub"}},
    {"a_name_ending_in_a_slash", [](const scratch& t) { return t.at("p.png/"); }, false,
     "it names a folder; give --png a file name", {}},
    {"no_name", [](const scratch&) { return std::string(); }, false, "no file name", {}},
};

class page_file : public testing::TestWithParam<file_case> {};

TEST_P(page_file, is_written_whole_or_not_at_all)
{
    const file_case& c = GetParam();
    // Noted before c.path runs, since a case may change the current folder.
    const fs::path cwd = fs::current_path();
    scratch tmp;
    // Static, so the input is made once and shared by all the cases.
    static const page_input in = page_input_of(example(model_kind::classic), "SAT 87W", "Wilkes-Barre");
    const std::string path = c.path(tmp);
    // Calls draw_page itself because draw() counts a failure as an error, and here some cases have
    // to fail.
    const done drawn = draw_page(in, path, page_format::png);
    // Only after the drawing, because a path such as "here.png" is relative to the folder the case
    // moved to; and before the scratch folder, by then perhaps the current one, is removed.
    fs::current_path(cwd);
    EXPECT_EQ(drawn.ok(), c.written);
    if (c.written) {
        // In the cases that write, the page is the first name in `left`. The file is read through
        // the scratch folder because `path` may be relative to a folder already left.
        const std::string body = slurp((tmp.dir / c.left[0]).string());
        EXPECT_EQ(body.substr(0, 8), png_magic);
        // Nothing of the old 5 MB of x's (compressed pixels may hold a few).
        EXPECT_EQ(body.find(std::string(64, 'x')), std::string::npos);
    } else {
        // What failed, why and what to do.
        const std::string& error = drawn.message();
        EXPECT_EQ(drawn.error().status, exit_failed);
        // rfind from position 0 can match only at the very start, so this tests the prefix. With
        // an empty path the message begins "cannot write : ".
        EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(tmp.names(), c.left) << "no temporary file stays behind";
}

INSTANTIATE_TEST_SUITE_P(paths, page_file, testing::ValuesIn(file_cases),
                         [](const testing::TestParamInfo<file_case>& i) { return std::string(i.param.name); });

// TEST takes page_file only as a suite name, not as the fixture above, so the tests from here on
// run once and have no parameter.
TEST(page_file, a_write_that_fails_midway_leaves_the_old_file_as_it_was)
{
    scratch tmp;
    const page_input in = page_input_of(example(model_kind::precise), "SAT 87W", "Wilkes-Barre");
    std::ofstream(tmp.at("old.pdf")) << "old page";
    // Files may grow to 20 kB only: the page is larger.
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // By default this signal kills the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which draw_page can report.
    void (*was_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    // Only the soft limit goes down. A lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = 20'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const done drawn = draw_page(in, tmp.at("old.pdf"), page_format::pdf);
    ::setrlimit(RLIMIT_FSIZE, &was);
    // Limit and handler are both put back before the first ASSERT on the result, which could
    // otherwise leave the test early and hand them on to the tests that follow.
    std::signal(SIGXFSZ, was_handler);
    ASSERT_FALSE(drawn.ok());
    const std::string& error = drawn.message();
    EXPECT_EQ(error.rfind("cannot write " + tmp.at("old.pdf") + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(slurp(tmp.at("old.pdf")), "old page");
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"old.pdf"});
}

TEST(page_file, mode_is_that_of_a_new_file_or_of_the_file_replaced)
{
    scratch tmp;
    const page_input in = page_input_of(example(model_kind::classic), "SAT 87W", "Wilkes-Barre");
    // A new file asks for 0666 at most, and without the bits of 027 that leaves 0640, the mode
    // expected of new.png.
    const mode_t mask = ::umask(027);
    std::ofstream(tmp.at("kept.png")) << "old";
    // 0604 is neither the mode of a new file nor one this mask lets through, so kept.png has it at
    // the end only if the mode was carried over.
    fs::permissions(tmp.at("kept.png"), fs::perms(0604));
    EXPECT_EQ(draw(in, tmp.at("new.png"), page_format::png), 0);
    EXPECT_EQ(draw(in, tmp.at("kept.png"), page_format::png), 0);
    ::umask(mask);
    struct stat st{};
    ASSERT_EQ(::stat(tmp.at("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(tmp.at("kept.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST(page_file, through_a_link_the_target_is_replaced_and_the_link_kept)
{
    scratch tmp;
    const page_input in = page_input_of(example(model_kind::classic), "SAT 87W", "Wilkes-Barre");
    fs::create_directory(tmp.at("real"));
    std::ofstream(tmp.at("real/page.svg")) << "old";
    // A link's relative target is resolved from the folder the link is in, not from the current
    // one.
    fs::create_symlink("real/page.svg", tmp.at("link.svg"));
    EXPECT_EQ(draw(in, tmp.at("link.svg"), page_format::svg), 0);
    EXPECT_TRUE(fs::is_symlink(tmp.at("link.svg")));
    EXPECT_EQ(slurp(tmp.at("real/page.svg")).substr(0, 5), "<?xml");
    EXPECT_EQ(tmp.names(), (std::vector<std::string>{"link.svg", "real"}));
    // names() lists only the top folder, so the target's own folder is listed separately to see
    // that nothing else was left beside the page.
    std::vector<std::string> inside;
    for (const auto& e : fs::directory_iterator(tmp.at("real")))
        inside.push_back(e.path().filename().string());
    EXPECT_EQ(inside, std::vector<std::string>{"page.svg"});
}

TEST(page_file, a_pipe_is_written_straight_and_stays_a_pipe)
{
    scratch tmp;
    const page_input in = page_input_of(example(model_kind::classic), "SAT 87W", "Wilkes-Barre");
    const std::string fifo = tmp.at("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    // Opening a pipe for reading waits for a writer, and the other way round, so the two ends need
    // a thread each.
    std::thread reader([&] { got = slurp(fifo); });
    const int r = draw(in, fifo, page_format::png);
    if (r != 0) {
        // The reader still waits for a writer: let it go.
        for (int i = 0; i < 1000; ++i) {
            // Without waiting, this open fails as long as no reader has the pipe open, so it is
            // tried for about a second. Opening and closing it once gives the reader an end of
            // file, and its read returns.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            ::usleep(1000);
        }
    }
    // `got` may be read only after the join. The result is checked after it too: leaving the test
    // with the thread still joinable would end the whole process.
    reader.join();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(got.substr(0, 8), png_magic);
    struct stat st{};
    // lstat looks at the name itself. Had the page been put in the pipe's place, as for an
    // ordinary file, a regular file would stand here.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"pipe"});
}

} // namespace
