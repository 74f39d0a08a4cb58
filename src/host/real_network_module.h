#pragma once

#include <string>

#include "host/curl_http_client.h"

// The real network's client (libcurl and its TLS stack), built as a module of its own and loaded
// only by a run on the real network: a plain run loads neither. The module takes the rest of the
// host (the journal, the requests' common parts) from the binary that loads it.
//
// Its one entry point, looked up by this name: a new client that the caller owns (delete it as a
// host::PolledHttpClient), or null with the reason in `error` when none can be made. A function
// of C linkage cannot give an engine::Expected, so the reason comes back through `error`; the
// loader (cli/network_loader.cpp) turns the two into an Expected at once.
extern "C" host::PolledHttpClient* companion_make_real_http(const host::CurlHttpOptions* options,
                                                            host::Journal* journal,
                                                            std::string* error);
