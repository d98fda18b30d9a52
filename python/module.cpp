// The Python module's native part: the library's calls on inputs by name,
// their results as plain values; python/heliotab/__init__.py makes the
// dates and the classes of them.
#include <heliotab/heliotab.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>

namespace py = pybind11;

namespace {

// A keyword argument's value as the table reads text: a number is written
// so that it reads back the same.
std::string text_of(const py::handle& v)
{
    // Tested before int because Python's bool is a subclass of int: True would otherwise pass the
    // int test and go on as the text "True".
    if (py::isinstance<py::bool_>(v))
        throw heliotab::input_error("a value is true or false where text or a number is wanted");
    if (py::isinstance<py::str>(v))
        return v.cast<std::string>();
    if (py::isinstance<py::int_>(v))
        return py::str(v).cast<std::string>();
    if (py::isinstance<py::float_>(v))
        return py::repr(v).cast<std::string>();
    if (py::hasattr(v, "__fspath__"))
        return py::str(v.attr("__fspath__")()).cast<std::string>();
    // Other objects go by their str(): a datetime.date gives "2027-01-01", the form a date range
    // takes.
    return py::str(v).cast<std::string>();
}

// Fills only `named`, leaving the typed fields empty, so names are not checked here: the library
// refuses one it does not know, and that reaches Python as a ValueError.
heliotab::request request_of(const py::dict& kwargs)
{
    heliotab::request r;
    for (const auto& [key, value] : kwargs) {
        // None counts as an input not given; without this, text_of would hand on the word "None"
        // as its value.
        if (value.is_none())
            continue;
        std::string name = key.cast<std::string>();
        // `from` is a reserved word in Python and cannot be written as a keyword argument, so
        // start= and end= stand for the range's two ends.
        if (name == "start")
            name = "from";
        else if (name == "end")
            name = "to";
        r.named.emplace_back(name, text_of(value));
    }
    return r;
}

py::object optional_time(const std::optional<double>& t)
{
    return t ? py::object(py::float_(*t)) : py::object(py::none());
}

py::list rows_of(const std::vector<heliotab::row>& rows)
{
    py::list out;
    for (const heliotab::row& r : rows) {
        py::dict d;
        d["date"] = r.date;
        d["start"] = optional_time(r.start);
        d["peak"] = optional_time(r.peak);
        d["end"] = optional_time(r.end);
        d["least_separation"] = r.least_separation;
        // NaN, the library's mark for no value, becomes None. The least separation above is handed
        // on as it is, so a NaN there stays a float.
        d["outage_angle"] = std::isnan(r.outage_angle) ? py::object(py::none()) : py::object(py::float_(r.outage_angle));
        d["degradation_db"] =
            std::isnan(r.degradation_db) ? py::object(py::none()) : py::object(py::float_(r.degradation_db));
        // An empty dish or satellite leaves its key out, so a reader of the row must allow for a
        // missing key.
        if (!r.dish.empty())
            d["dish"] = r.dish;
        if (!r.satellite.empty())
            d["satellite"] = r.satellite;
        out.append(d);
    }
    return out;
}

} // namespace

PYBIND11_MODULE(_heliotab, m)
{
    m.doc() = "Sun outage predictions for satellite receiving stations (native part).";
    // Only input_error is caught. Anything else rethrown here leaves the translator, and pybind11
    // offers it to the ones registered earlier, so a std::runtime_error still becomes a
    // RuntimeError.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const heliotab::input_error& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
    m.attr("__version__") = heliotab::version();
    m.def("season", [](const py::kwargs& kw) {
        const heliotab::request r = request_of(kw);
        heliotab::season_report s;
        {
            // Other Python threads run during the search. The request holds plain C++ strings and
            // no Python objects, so it can be read without the lock; the block's end takes the
            // lock back, also on a throw, before the dict is built.
            py::gil_scoped_release unlocked;
            s = heliotab::season(r);
        }
        py::dict d;
        d["pointing"] = py::make_tuple(s.pointing.azimuth, s.pointing.elevation, s.pointing.slant_range,
                                       s.pointing.declination);
        d["rows"] = rows_of(s.rows);
        d["json"] = s.json;
        d["warnings"] = s.warnings;
        return d;
    });
    m.def("windows", [](const py::kwargs& kw) {
        const heliotab::request r = request_of(kw);
        heliotab::listing l;
        {
            py::gil_scoped_release unlocked;
            l = heliotab::windows(r);
        }
        py::dict d;
        d["rows"] = rows_of(l.rows);
        d["json"] = l.json;
        d["warnings"] = l.warnings;
        return d;
    });
    // The station file comes apart from the keywords, as text or a path object. A keyword such as
    // lat= is refused, since each dish's values come from that file.
    m.def("schedule", [](const py::object& stations, const py::kwargs& kw) {
        const std::string path = text_of(stations);
        const heliotab::request r = request_of(kw);
        heliotab::listing l;
        {
            py::gil_scoped_release unlocked;
            l = heliotab::schedule(path, r);
        }
        py::dict d;
        d["rows"] = rows_of(l.rows);
        d["json"] = l.json;
        d["warnings"] = l.warnings;
        return d;
    });
    m.def("read_elements", [](const py::object& path) {
        const std::string p = text_of(path);
        std::vector<heliotab::satellite_entry> sats;
        {
            // Released here too, as the path may be a URL whose fetch takes a while.
            py::gil_scoped_release unlocked;
            sats = heliotab::read_elements(p);
        }
        py::list out;
        for (const auto& s : sats) {
            py::dict d;
            d["catalogue"] = s.catalogue;
            d["name"] = s.name;
            d["epoch"] = s.epoch;
            d["inclination"] = s.inclination;
            d["geostationary"] = s.geostationary;
            out.append(d);
        }
        return out;
    });
}
