#!/usr/bin/env bash
# The golden match built with the project's compiler and with clang and
# libc++ must end on one checksum, the stored one. Exit 77 (skipped) when
# there is no libc++ build to compare with.
set -uo pipefail
gcc_program="$1"
libcxx_program="${2:-}"

gcc_out="$("$gcc_program")"
gcc_status=$?
echo "project's compiler:"
echo "$gcc_out"
if [[ -z "$libcxx_program" || ! -x "$libcxx_program" ]]; then
  echo "skipped: no clang++ with libc++ (scripts/install-deps.sh installs clang, libc++-dev, libc++abi-dev)"
  exit 77
fi
libcxx_out="$("$libcxx_program")"
libcxx_status=$?
echo "clang++ -stdlib=libc++:"
echo "$libcxx_out"

gcc_sum="$(sed -n 's/^checksum //p' <<<"$gcc_out")"
libcxx_sum="$(sed -n 's/^checksum //p' <<<"$libcxx_out")"
if [[ -z "$gcc_sum" || "$gcc_sum" != "$libcxx_sum" ]]; then
  echo "FAIL: the golden match ends on $gcc_sum with the project's compiler and on $libcxx_sum with libc++"
  exit 1
fi
if [[ $gcc_status -ne 0 || $libcxx_status -ne 0 ]]; then
  echo "FAIL: both end on $gcc_sum, not the stored checksum: the rules changed, so sim::rulesVersion must change with golden::storedChecksum"
  exit 1
fi
echo "both end on the stored checksum $gcc_sum"
