#!/usr/bin/env bash
# Builds the content fuzzer with clang and runs it for a bounded time over the seed corpus (scenes, templates, an input
# script, a preference store file) and the game's content.
#   tools/fuzz/run_fuzz.sh BUILD_DIR [SECONDS]
# Exits 77 (a skip for CTest) when clang or its fuzzer runtime is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${1:?usage: run_fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-20}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIP: clang++ is not installed, so the content fuzzer cannot be built"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "SKIP: clang++ has no libFuzzer runtime (libclang-rt-dev), so the content fuzzer cannot be built"
  exit 77
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "${launcher[@]}" >/dev/null
fi
if ! cmake --build "$build" >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "content fuzzer did not build"
  exit 1
fi

# A scratch corpus: the seeds plus every scene and template of the game (findings are not written into the source).
corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$corpus" "$build/artifacts"
cp "$here"/corpus/* "$corpus"/
# A preference store file as the game writes it, for the store's loading.
if command -v python3 >/dev/null 2>&1; then
  python3 - "$corpus/prefs_seed.db" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.executescript("""
PRAGMA application_id = 1347568966; PRAGMA user_version = 1;
CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);
INSERT INTO prefs VALUES ('Level', 'int', 7), ('TotalCurrency', 'float', 350.5), ('Sound', 'string', 'Enabled'),
  ('Version', 'float', 1.0), ('Tutorial', 'int', '3'), ('RingSpeed', 'float', 4), ('Odd', 'int', 2.5);
""")
con.close()
PY
fi
n=0
for f in "$src"/content/scenes/*.json "$src"/content/templates/*.json; do
  [ -f "$f" ] || continue
  cp "$f" "$corpus/content_$n.json"
  n=$((n + 1))
done

# A crash, leak, undefined behaviour or hang fails (libFuzzer's own default exit code, 77, would read as a skip) and
# leaves its input under artifacts/.
log="$build/fuzz.log"
status=0
"$build/fuzz_content" "$corpus" -dict="$here/content.dict" -max_total_time="$seconds" -runs=2000000 \
  -max_len=16384 -timeout=10 -rss_limit_mb=1536 -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 100 "$log"
  echo "content fuzzer failed (exit $status); inputs in $build/artifacts/"
  exit 1
fi
tail -n 12 "$log"
