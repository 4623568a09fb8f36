#pragma once

#include <QString>

// The one rule that tells a database on a server ("host:path",
// "host/port:path", "[::1]:path") from a local file, which the embedded
// engine opens. A local path may hold a colon: an absolute or Windows-style
// path ("/data/2024:old/x.gdb", "C:\data\x.gdb", "Data\a:b\") is never a
// server path, and a host is a plain host name, an IPv4 address or an IPv6
// address in brackets, optionally followed by "/port".
bool isServerPath(const QString& path);

// The "host" or "host/port" part of a server path; empty for a local path.
QString serverOfPath(const QString& path);
