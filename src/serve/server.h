// heliotab serve: the station's page, calendar feed and JSON API over HTTP,
// with Boost.Beast on Asio. A few threads carry every connection, event by
// event, so that a slow or idle client holds no thread; the answers are
// computed on workers of their own: the costly routes (seasons, windows,
// calendars, the page) on one pool, the cheap ones on another, so that a
// cheap request never waits behind a costly one.
//
//   heliotab serve [--stations FILE] [--elements FILE] [--bind ADDR] [--port N]
#pragma once

#include "fetch/fetch.h"
#include "serve/routes.h"

#include <cstdio>
#include <memory>
#include <string>

struct serve_options {
    std::string stations;          // the station file; empty: none
    std::string elements;          // orbital elements whose satellites the seasons take (a file or a URL); empty: none
    fetch::settings fetch;         // a URL's --cache, --netrc, --cacert
    int refresh = 360;             // minutes between fetches of a URL; 0: once
    std::string bind = "127.0.0.1";// a numeric IPv4 or IPv6 address
    int port = 8080;
    unsigned threads = 0;          // workers of the costly routes; 0: one a core but one, at least 1 and at most 64
    int exit_after = 0;            // seconds after which the server stops by itself; 0: never
    int time_limit = default_time_limit;   // seconds a request may take
    bool help = false;
    bool version = false;
};

struct serve_parsed {
    serve_options opt;
    done checked;                  // refused for the first word that does not fit
};

// Reads the words after "serve" (argv[0] is "serve"): the options, each as
// the program's input table reads it, taking its value as "--port 8081" or
// "--port=8081"; --help and --version take none.
serve_parsed parse_serve(int argc, const char* const* argv);

// The text of heliotab serve --help.
std::string serve_usage();

// A file's own name, without its folder: how the server's messages and
// pages name the files it serves.
std::string file_name_of(const std::string& path);

// Serves until SIGINT, SIGTERM or SIGQUIT (or exit_after), then stops
// taking connections, finishes the requests in flight and returns 0; on
// SIGHUP reads the station and element files again at once. Says where it
// listens on `log`, and every station file problem. Returns 2 when the
// station file cannot be served at start, 1 when the address cannot be
// bound.
int run_server(const serve_options& opt, const serve_doors& doors, std::FILE* log);

// The routes of run_server, without its signals, on
// a port of 127.0.0.1 that the system picks, served from a thread of its
// own until destroyed: for benchmarks and tests. Ends the run (run_ended)
// when it cannot listen.
class local_server {
public:
    local_server(const serve_doors& doors, station_watch* station, unsigned threads,
                 int time_limit = default_time_limit);
    ~local_server();
    local_server(const local_server&) = delete;
    local_server& operator=(const local_server&) = delete;
    int port() const;

private:
    struct impl;
    std::unique_ptr<impl> p_;
};
