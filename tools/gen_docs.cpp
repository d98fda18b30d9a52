// Writes the manual page and the shell completions from the program's
// table of inputs, at build time, so that their options, ranges and
// defaults are always those the program takes.
//
//   gen_docs man FILE | bash FILE | zsh FILE
#include "input/input.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The options that are not inputs: the outputs and the program's own.
struct other_option {
    const char* option;
    const char* arg;     // nullptr: takes no value
    bool file;           // the value is a file name
    // Written without a closing full stop, since man_page() adds one. The struct owns none of its
    // strings, so whatever they point to must outlive it.
    const char* help;
};

// The order here is the order in the manual and in both completions, after the table's own
// options. An entry only describes an option; nothing here makes the program accept it. The file
// flag matters to the completions alone, as the manual prints just the option, its value's name
// and the help.
const other_option others[] = {
    {"--print", nullptr, false, "write the finished screen to standard output and exit"},
    {"--csv", nullptr, false, "write the outage table (or the listing, or the schedule) as CSV and exit"},
    {"--json", nullptr, false, "write the inputs, the pointing data and the table as JSON and exit"},
    {"--pdf", "FILE", true, "draw the season on an A4 page as PDF into FILE and exit; a FILE of - is standard output"},
    {"--png", "FILE", true, "the page as PNG, 1240x1754 pixels (150 dpi)"},
    {"--svg", "FILE", true, "the page as SVG"},
    {"--profile", "YYYY-MM-DD", false,
     "write one day's pass as CSV every 10 s, from 10 minutes before its window to 10 minutes after; the date "
     "sets the season"},
    {"--schedule", "FILE", true,
     "every window of every dish of a station file (see STATION FILE) from --from to --to, with --csv, --json or "
     "--ics; a FILE of - is standard input"},
    {"--ics", nullptr, false, "write the schedule or the listing as an iCalendar calendar"},
    {"-o", "FILE", true, "write the schedule or the listing to FILE, replaced whole (- is standard output)"},
    {"--offline", nullptr, false, "with an --elements URL: take the cached copy alone, fetching nothing"},
    {"--help", nullptr, false, "show the usage and exit"},
    {"--version", nullptr, false, "show the program's name and version and exit"},
};

// The options of heliotab serve: --config, then the server's inputs in the
// table's order (its own and the element file it shares with the rest of
// the program), then its help and version.
std::vector<other_option> serve_option_list()
{
    // The returned entries hold bare pointers into these strings, so the strings must outlive the
    // call; a local vector would leave the pointers dangling.
    static std::vector<std::string> helps;
    std::vector<other_option> list{
        {"--config", "FILE", true, "read the options from FILE, one name = value a line (see SERVER CONFIGURATION)"}};
    // Room for the whole table up front, because growing the vector would move the strings and
    // spoil the pointers already handed out. This counts on one call per run, which holds now:
    // main() makes one kind of output, and each generator calls this function at most once.
    helps.reserve(inputs().size());
    for (const input_desc& d : inputs()) {
        // Three kinds of input pass: those of the server alone, the element file, and those that
        // fetch_input() picks out. The rest of the table belongs to the command line only.
        if (!serve_only(d) && d.id != in::elements && !fetch_input(d))
            continue;
        // Line breaks in the table's help become blanks, as one_line() further down does it.
        std::string h;
        for (const char* c = d.help; *c; ++c)
            h += *c == '\n' ? ' ' : *c;
        // Stored first and pointed to afterwards: a short string keeps its characters inside
        // itself, so a pointer taken from h before the move would not lead to the stored copy.
        helps.push_back(std::move(h));
        list.push_back({d.option, d.arg, d.id == in::stations || d.id == in::elements || fetch_input(d),
                        helps.back().c_str()});
    }
    list.push_back({"--help", nullptr, false, "show the server's usage and exit"});
    list.push_back({"--version", nullptr, false, "show the program's name and version and exit"});
    return list;
}

// The station file's columns that are not inputs of the command line.
const char* const extra_columns[][2] = {
    {"dish", "the dish's name (required, unique in the file)"},
    {"sat", "a satellite of the --elements file, by catalogue number or name, or * for every satellite of it"},
};

// Text for roff: backslashes escaped, minus signs as such, and a line
// that would begin with a control character protected.
std::string roff(std::string_view s)
{
    // The result is a single line, as a newline in the input turns into a blank, so only the first
    // character can stand at the start of a line. "--csv" becomes "\-\-csv", and ".netrc" becomes
    // "\&.netrc", where \& prints nothing but stops roff from reading the dot as a request. Text
    // passed in must be plain: an escape already made would be escaped again.
    std::string out;
    bool line_start = true;
    for (char c : s) {
        if (line_start && (c == '.' || c == '\''))
            out += "\\&";
        // The escapes are chosen by input character and never looked at again, so the backslashes
        // added here are not themselves doubled. A plain "-" may be set as a typographic hyphen,
        // while "\-" stays a minus sign that can be searched for and copied into a shell.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
        line_start = false;
    }
    return out;
}

// The table's help text as one line.
std::string one_line(const char* s)
{
    // Reads up to the terminating zero, so the argument must not be null.
    std::string out;
    for (const char* p = s; *p; ++p)
        out += *p == '\n' ? ' ' : *p;
    return out;
}

// What the input accepts and its default, from the table.
std::string range_of(const input_desc& d)
{
    // Stays empty for free text and addresses, which have no range to tell; the callers then leave
    // the line out. A form added to in_form needs a case here, or its inputs get no such line
    // either.
    std::string r;
    switch (d.form) {
    case in_form::number:
    case in_form::whole:
    case in_form::year:
    case in_form::latitude:
    case in_form::longitude:
    case in_form::sat_lng:
        r = "Range: " + plain_number(d.lo) + " to " + plain_number(d.hi);
        // d.zero is the wording of what 0 means for this input, or null when 0 has no special
        // meaning. It is named apart from the range, so 0 may lie outside lo to hi.
        if (d.zero)
            r += std::string(", or 0 for ") + d.zero;
        // A default of 0 is printed only where 0 has a meaning of its own. Without one, a def of 0
        // adds nothing to the text.
        if (d.def != 0.0 || d.zero)
            r += "; default " + plain_number(d.def);
        r += ".";
        break;
    case in_form::zone:
        r = "Accepted: a zone name of the time zone database.";
        break;
    case in_form::season:
    case in_form::model:
    case in_form::pointing:
        r = std::string("Accepted: ") + d.give + ".";
        break;
    case in_form::text:
    case in_form::address:
        break;
    }
    return r;
}

// The page with every text line longer than 80 bytes broken at blanks,
// as the manual's sources keep them.
std::string wrapped(const std::string& page)
{
    // Works line by line on the finished page, after all escaping, so the limit counts the bytes
    // of the source and not the characters a reader sees. In filled text roff reads a line break
    // as a blank, which is why a blank can be traded for one.
    std::string out;
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t nl = page.find('\n', at);
        // A last line without a newline runs to the end of the page; at then lands past the end
        // and the loop stops.
        if (nl == std::string::npos)
            nl = page.size();
        std::string line = page.substr(at, nl - at);
        at = nl + 1;
        // Lines that start with a dot are requests, whose arguments must stay on the same line, so
        // they are kept at any length.
        while (line.size() > 80 && line[0] != '.') {
            // The search starts at index 80 itself, because the blank is dropped and the piece
            // before it is then at most 80 bytes. With 100 bytes and the last such blank at index
            // 76, 76 bytes go out and 23 remain.
            std::size_t cut = line.rfind(' ', 80);
            // A single word too long to break, or a line whose only usable blank is its first
            // byte, is left as it is; cutting at 0 would put out an empty line.
            if (cut == std::string::npos || cut == 0)
                break;
            out += line.substr(0, cut) + '\n';
            line = line.substr(cut + 1);
            // The break may have put a dot or a quote at the start of a line, where roff would
            // take it for a request and swallow the text. roff() cannot foresee this, as it guards
            // only the first character of its own text. The added \& also keeps the loop going,
            // since the line no longer begins with a dot.
            if (!line.empty() && (line[0] == '.' || line[0] == '\''))
                line = "\\&" + line;
        }
        out += line + '\n';
    }
    return out;
}

// Options and positional arguments share one table, and the first character of the name tells them
// apart.
bool is_option(const input_desc& d) { return d.option[0] == '-'; }

// Builds the page with lines of any length and leaves the breaking to wrapped() at the end. Text
// from the tables goes through roff(), while the text written out here carries its escapes
// already, such as \\- for a minus sign, and must not be passed through it again.
std::string man_page()
{
    std::string m;
    m += ".\\\" The manual page of heliotab, made from its table of inputs.\n";
    // HELIOTAB_VERSION has to be a string literal, as it is joined to the literals on either side
    // of it during translation.
    m += ".TH HELIOTAB 1 2027-01-01 \"heliotab " HELIOTAB_VERSION "\" \"User Commands\"\n";
    m += ".SH NAME\nheliotab \\- predict the sun outages of satellite receiving stations\n";
    m += ".SH SYNOPSIS\n.B heliotab\n.RI [ OPTIONS ]\n.RI [ SAT_LNG\n.RI [ SAT_NAME\n.RI [ LOCATION\n"
         ".RI [ LAT\n.RI [ LNG\n.RI [ SIZE ]]]]]]\n.br\n.B heliotab serve\n.RI [ OPTIONS ]\n";
    m += ".SH DESCRIPTION\n"
         "Twice a year, for a few days around the equinoxes, the sun passes behind a geostationary satellite as "
         "seen from a receiving dish, and its noise drowns the satellite's signal for some minutes a day: a sun "
         "outage.\n.B heliotab\npredicts them.\n.PP\n"
         "Given the satellite's longitude, the dish's latitude, longitude and diameter, a year and a season, it "
         "shows the dish's pointing data and the table of the season's outage windows: for each day the sun's "
         "declination and the local start, peak and end of the outage, and how long it lasts.\n"
         "Without an output option it runs on the terminal (80x25 at least), where the keys S, A, O, M, N, G, I "
         "and V edit the satellite, the antenna, the season, the model and the noise, draw the sun's tracks, show "
         "the help and the version, and Q quits.\n"
         "With an output option it writes the report and exits.\n.PP\n"
         "A satellite of an element file (\\-\\-elements) that is not geostationary has sun transits instead; "
         "\\-\\-from and \\-\\-to list them, or the windows of a geostationary one, over a range of days.\n"
         "Times are UTC unless \\-\\-utc or \\-\\-tz gives the station's clock.\n";
    m += ".SH ARGUMENTS\n"
         "A bare longitude is positive west and a bare latitude positive north; a hemisphere letter before or "
         "after the number says it outright.\n";
    // The table is walked twice, here for the positional arguments and below for the options, so
    // each group keeps the table's order under its own heading.
    for (const input_desc& d : inputs()) {
        if (is_option(d))
            continue;
        m += ".TP\n.I " + std::string(d.option) + "\n" + roff(one_line(d.help)) + ".\n";
        const std::string r = range_of(d);
        if (!r.empty())
            m += roff(r) + "\n";
    }
    m += ".SH OPTIONS\n";
    for (const input_desc& d : inputs()) {
        if (!is_option(d))
            continue;
        // .BI sets its arguments in bold and italic by turns and puts no space between them. The
        // value's name is therefore quoted with a blank in front: --pdf with FILE gives .BI
        // \-\-pdf " FILE", which reads as "--pdf FILE".
        m += ".TP\n.BI " + roff(d.option) + " \" " + roff(d.arg ? d.arg : "") + "\"\n" + roff(one_line(d.help)) +
             ".\n";
        const std::string r = range_of(d);
        if (!r.empty())
            m += roff(r) + "\n";
    }
    for (const other_option& o : others) {
        // An option without a value takes .B, which sets the whole line in bold and needs no
        // quoted second part.
        m += o.arg ? ".TP\n.BI " + roff(o.option) + " \" " + roff(o.arg) + "\"\n" : ".TP\n.B " + roff(o.option) + "\n";
        m += roff(o.help) + ".\n";
    }
    m += ".TP\n.B \\-\\-\nThe end of the options; every word after it is an argument.\n";
    m += ".SH STATION FILE\n"
         "The station file of \\-\\-schedule and of the server is CSV, UTF\\-8, with a header row naming its "
         "columns in any order, without regard to case.\n"
         "Each row is a dish; its values are read as the options of the same name read theirs.\n";
    for (const auto& c : extra_columns)
        m += ".TP\n.B " + roff(c[0]) + "\n" + roff(c[1]) + ".\n";
    // A third walk over the same table, now by column name. Being a column does not depend on
    // being an option, so an input can be described both above and here; a null column keeps it
    // out of this section.
    for (const input_desc& d : inputs()) {
        if (!d.column)
            continue;
        m += ".TP\n.B " + roff(d.column) + "\n" + roff(one_line(d.help)) + ".\n";
        const std::string r = range_of(d);
        if (!r.empty())
            m += roff(r) + "\n";
    }
    m += ".SH SERVER\n.B heliotab serve\nserves the outage page, the JSON API and the station's calendar over "
         "HTTP, and takes these options:\n";
    for (const other_option& o : serve_option_list())
        m += (o.arg ? ".TP\n.BI " + roff(o.option) + " \" " + roff(o.arg) + "\"\n" : ".TP\n.B " + roff(o.option) + "\n") +
             roff(o.help) + ".\n";
    // The names in brackets are written by hand, unlike the options of the section before. A
    // change to what serve_option_list() yields has to be made here too.
    m += ".SH SERVER CONFIGURATION\n"
         "The file of \\-\\-config holds one setting a line, written\n.IR name \" = \" value ,\n"
         "each name a server option without its dashes (stations, elements, refresh, cache, netrc, cacert, bind, "
         "port, threads, time-limit); a "
         "line whose first character is # is a comment.\n"
         "Options given on the command line after \\-\\-config replace the file's.\n"
         "The service reads /etc/heliotab/serve.conf.\n";
    m += ".SH FILES\n.TP\n.I /etc/heliotab/serve.conf\nThe service's configuration.\n"
         ".TP\n.I /usr/lib/systemd/system/heliotab.service\nThe service unit, installed disabled: "
         ".B systemctl enable \\-\\-now heliotab\nstarts it.\n"
         ".TP\n.I $XDG_CACHE_HOME/heliotab/\nThe copies of element files fetched by URL (~/.cache/heliotab/ "
         "without XDG_CACHE_HOME), each named by the SHA\\-256 of its URL; \\-\\-cache names another folder.\n"
         ".TP\n.I ~/.netrc\nThe logins of element sources by URL (\\-\\-netrc names another file).\n";
    m += ".SH ENVIRONMENT\n.TP\n.B TERM\nThe terminal the screen is drawn on.\n"
         ".TP\n.B TZ\nNot used: the station's clock is \\-\\-utc or \\-\\-tz alone, never the machine's.\n"
         ".TP\n.B XDG_CACHE_HOME\nWhere the fetched element files are kept.\n"
         ".TP\n.B https_proxy, http_proxy, no_proxy\nThe proxies an \\-\\-elements URL is fetched "
         "through.\n";
    m += ".SH EXIT STATUS\n.TP\n.B 0\nThe report was written, the session ended, or the server stopped on "
         "SIGINT or SIGTERM.\n"
         ".TP\n.B 1\nThe output could not be written, or the server could not listen on its address.\n"
         ".TP\n.B 2\nAn input was refused, or a file the server serves could not be read at its start; the "
         "message says which and what is accepted.\n";
    m += ".SH EXAMPLES\nThe spring 1992 season of a 3 m dish at Wilkes\\-Barre, five hours behind UTC, on a "
         "satellite at 87 degrees west:\n.PP\n.nf\n.RS\n"
         "heliotab \\-\\-utc 5 \\-\\-season spring \\-\\-year 1992 \\-\\-print \\e\n"
         "    87 \"SAT 87W\" \"Wilkes\\-Barre\" 41.07 76.2858 3\n.RE\n.fi\n.PP\n"
         "A station's windows of 2027 as a calendar:\n.PP\n.nf\n.RS\n"
         "heliotab \\-\\-schedule station.csv \\-\\-from 2027 \\-\\-to 2027 \\-\\-ics \\-o outages.ics\n.RE\n.fi\n";
    m += ".SH SEE ALSO\n.BR systemctl (1)\n";
    return wrapped(m);
}

// The words a value of `d` may be, for a completion; empty when any.
std::string choices_of(const input_desc& d)
{
    // These words are spelled out here and not read from the table, so a new season, model or
    // pointing word must be added by hand. An empty result means there is no fixed list, and
    // completion_options() then looks at the input's form and id.
    switch (d.form) {
    case in_form::season:
        return "spring fall";
    case in_form::model:
        return "classic precise";
    case in_form::pointing:
        return "track mean";
    default:
        return {};
    }
}

// What a completion does after the option: none means no value follows, any means a value that
// cannot be guessed, and the others offer file names, zone names or a fixed list.
enum class value_kind { none, any, file, zone, words };

// Holds its own copies of the texts, so it does not depend on how long its sources live. The words
// are separated by blanks, the form both shells take them in, and are empty unless kind is words.
struct completion_option {
    std::string option;
    value_kind kind;
    std::string words;
    std::string help;
};

// Joins the table's options and the others into one list, so that the bash and zsh scripts offer
// the same options in the same order.
std::vector<completion_option> completion_options()
{
    std::vector<completion_option> v;
    for (const input_desc& d : inputs()) {
        if (!is_option(d))
            continue;
        completion_option c{d.option, value_kind::any, choices_of(d), one_line(d.help)};
        // The kind starts as any and is narrowed by the first test that fits. Only the element
        // file among the inputs completes file names here.
        if (!c.words.empty())
            c.kind = value_kind::words;
        else if (d.form == in_form::zone)
            c.kind = value_kind::zone;
        else if (d.id == in::elements)
            c.kind = value_kind::file;
        v.push_back(c);
    }
    // The file flag counts only when there is a value: --pdf gives file, --profile gives any, and
    // --csv gives none.
    for (const other_option& o : others)
        v.push_back({o.option, o.arg ? (o.file ? value_kind::file : value_kind::any) : value_kind::none, {}, o.help});
    return v;
}

std::string bash_completion()
{
    std::string s = "# bash completion of heliotab, made from its table of inputs.\n";
    // The parentheses run cd in a subshell, so the user's own folder does not change. sed strips
    // the leading "./" before it deletes, because the delete patterns are tied to the start of the
    // line: "./posix/Europe/Berlin" becomes "posix/Europe/Berlin" and is dropped, while
    // "./Europe/Berlin" is kept as "Europe/Berlin". Names with a dot are left out, as the folder's
    // tables have them and zones do not.
    s += "_heliotab_zones()\n{\n"
         "    local dir=/usr/share/zoneinfo\n"
         "    [ -d \"$dir\" ] || return\n"
         "    (cd \"$dir\" && find . \\( -type f -o -type l \\) ! -name '*.*' ! -name 'posix*' ! -name 'right*' "
         "! -name leapseconds ! -name localtime -print 2>/dev/null) "
         "| sed -e 's|^\\./||' -e '/^posix\\//d' -e '/^right\\//d'\n}\n\n";
    s += "_heliotab()\n{\n    local cur prev\n    cur=${COMP_WORDS[COMP_CWORD]}\n"
         "    prev=${COMP_WORDS[COMP_CWORD-1]}\n";
    // From the second word on, a first word of serve switches to the server's options. This branch
    // always returns, so the options of the main command are not offered there.
    s += "    if [ \"$COMP_CWORD\" -ge 2 ] && [ \"${COMP_WORDS[1]}\" = serve ]; then\n        case $prev in\n";
    // Gathered while the case arms are written, for the list of options that follows them.
    std::string serve_words;
    for (const other_option& o : serve_option_list()) {
        serve_words += std::string(serve_words.empty() ? "" : " ") + o.option;
        // compopt -o filenames makes bash treat the matches as file names, so that it adds a slash
        // to folders and quotes special characters. The empty COMPREPLY in the other arm stops the
        // option names from being offered where a value belongs.
        if (o.file)
            s += "        " + std::string(o.option) + ") compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
        else
            s += "        " + std::string(o.option) + ") COMPREPLY=(); return ;;\n";
    }
    s += "        esac\n        COMPREPLY=($(compgen -W \"" + serve_words + "\" -- \"$cur\"))\n        return\n    fi\n";
    s += "    case $prev in\n";
    std::string all;
    for (const completion_option& o : completion_options()) {
        all += (all.empty() ? "" : " ") + o.option;
        switch (o.kind) {
        // No arm for an option without a value: the word after it is completed like any other, by
        // the tests that follow the case.
        case value_kind::none:
            break;
        case value_kind::any:
            s += "    " + o.option + ") COMPREPLY=(); return ;;\n";
            break;
        case value_kind::file:
            s += "    " + o.option + ") compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
            break;
        case value_kind::zone:
            s += "    " + o.option + ") COMPREPLY=($(compgen -W \"$(_heliotab_zones)\" -- \"$cur\")); return ;;\n";
            break;
        case value_kind::words:
            s += "    " + o.option + ") COMPREPLY=($(compgen -W \"" + o.words + "\" -- \"$cur\")); return ;;\n";
            break;
        }
    }
    s += "    esac\n";
    // Option names are offered only once a dash is typed. Otherwise the first word can be
    // completed to serve, and later arguments get no proposals, being numbers and names of the
    // user's own.
    s += "    if [[ $cur == -* ]]; then\n        COMPREPLY=($(compgen -W \"" + all + " --\" -- \"$cur\"))\n"
         "    elif [ \"$COMP_CWORD\" -eq 1 ]; then\n        COMPREPLY=($(compgen -W \"serve\" -- \"$cur\"))\n"
         "    fi\n}\ncomplete -F _heliotab heliotab\n";
    return s;
}

// A help text for zsh's _arguments: brackets and colons escaped.
std::string zsh_help(const std::string& h)
{
    // In an _arguments specification a bracket ends the description and a colon starts the next
    // field, so both need a backslash, and so does the backslash itself.
    std::string out;
    for (char c : h) {
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            out += '\\';
        // The specification stands in single quotes in the script, where a backslash cannot escape
        // a quote. The text closes the quotes, adds an escaped one and opens them again: program's
        // becomes program'\''s.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out;
}

std::string zsh_completion()
{
    std::string s = "#compdef heliotab\n# zsh completion of heliotab, made from its table of inputs.\n\n";
    // The pattern (.,@) takes plain files and links at any depth, and grep removes what is no zone
    // name: the posix and right trees, leapseconds, localtime and names with a dot.
    s += "_heliotab_zones() {\n  local -a zones\n"
         "  zones=(${${(f)\"$(cd /usr/share/zoneinfo 2>/dev/null && print -rl -- **/*(.,@) | "
         "grep -v -e '^posix' -e '^right' -e '^leapseconds$' -e '^localtime$' -e '\\.')\"}})\n  _describe 'time zone' zones\n}\n\n";
    // serve's options follow the word serve, which _arguments must see as
    // the command, not as an argument it has no description of.
    s += "if [[ $words[2] == serve ]]; then\n  shift words\n  (( CURRENT-- ))\n  _arguments \\\n";
    const std::vector<other_option> serve_list = serve_option_list();
    for (std::size_t i = 0; i < serve_list.size(); ++i) {
        const other_option& o = serve_list[i];
        // The "=" lets the value follow in the same word or in the next one. --config comes out as
        // '--config=[...]:FILE:_files', and a value that is not a file gets a blank action, which
        // shows its name but proposes nothing. The last entry must end without a backslash, or the
        // return after it would become one more argument of _arguments.
        s += "    '" + std::string(o.option) + (o.arg ? "=" : "") + "[" + zsh_help(o.help) + "]" +
             (o.arg ? std::string(":") + o.arg + ":" + (o.file ? "_files" : " ") : std::string()) + "'" +
             (i + 1 < serve_list.size() ? " \\\n" : "\n");
    }
    s += "  return\nfi\n\n";
    s += "_arguments -s \\\n";
    for (const completion_option& o : completion_options()) {
        // Left empty for an option without a value, which tells _arguments to expect none.
        std::string action;
        switch (o.kind) {
        case value_kind::none:
            break;
        case value_kind::any:
            action = ":value: ";
            break;
        case value_kind::file:
            action = ":file:_files";
            break;
        case value_kind::zone:
            action = ":zone:_heliotab_zones";
            break;
        case value_kind::words:
            action = ":value:(" + o.words + ")";
            break;
        }
        // Every entry ends in a backslash here, the last included, because the two positional
        // entries below continue the same command.
        s += "  '" + o.option + "[" + zsh_help(o.help) + "]" + action + "' \\\n";
    }
    s += "  '1:satellite longitude or serve:(serve)' \\\n  '*:argument: '\n";
    return s;
}

} // namespace

// The whole text is made before the output is opened, so a wrong first argument leaves an existing
// file untouched. The exit status is 2 for wrong usage and 1 when the file cannot be written,
// which lets a build stop on either.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: gen_docs man|bash|zsh FILE\n", stderr);
        return 2;
    }
    const std::string_view what = argv[1];
    const std::string text = what == "man" ? man_page() : what == "bash" ? bash_completion()
                             : what == "zsh"                   ? zsh_completion()
                                                               : std::string();
    // None of the three generators can return an empty text, so empty means that the word was not
    // recognised.
    if (text.empty()) {
        std::fprintf(stderr, "gen_docs: %s: give man, bash or zsh\n", argv[1]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose() is tested first so that the file is closed after a short write as well. Its own
    // result counts because buffered bytes may reach the disk only now, and a full disk can show
    // up here after fwrite() has succeeded.
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
