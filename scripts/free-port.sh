#!/usr/bin/env bash
# Prints a TCP port on 127.0.0.1 that is free now: the one the kernel gives a socket bound to port
# 0, released again for the server that is started next. perl-base is on every Debian system.
set -euo pipefail
exec perl -MIO::Socket::INET -e '
  my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Proto => "tcp",
                                Listen => 1) or die "free-port: $!\n";
  print $s->sockport, "\n";'
