#!/usr/bin/env bash
# Starts the built game many times in a row with sounds that all need
# converting as they load (8-bit, 22.05 kHz, stereo and 32-bit float files,
# on a mixer at 48 kHz), while its pictures decode on worker threads: every
# start must reach its window and close cleanly; none may fail to load.
#   start_race.sh GAME X_PROBE STARTS
set -euo pipefail
game=$(realpath "$1")
probe=$(realpath "$2")
starts=${3:-100}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/assets" "$work/assets"

# Every sound rewritten in a format the mixer must convert.
/usr/bin/python3 - "$work/assets/sounds" <<'PY'
import array, struct, sys, wave, pathlib

def write(path, rate, channels, width, float_samples, frames):
    """frames: list of floats in -1..1 (mono), written as the given format."""
    data = bytearray()
    for v in frames:
        for _ in range(channels):
            if float_samples:
                data += struct.pack('<f', v)
            elif width == 1:
                data += struct.pack('<B', max(0, min(255, int(round(v * 127)) + 128)))
            else:
                data += struct.pack('<h', max(-32768, min(32767, int(round(v * 32767)))))
    fmt_tag = 3 if float_samples else 1
    bits = 32 if float_samples else width * 8
    block = channels * bits // 8
    fmt = struct.pack('<HHIIHH', fmt_tag, channels, rate, rate * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + bytes(data)
    path.write_bytes(b'RIFF' + struct.pack('<I', len(body)) + body)

formats = [  # rate, channels, bytes per sample, float
    (22050, 1, 1, False),
    (22050, 2, 2, False),
    (44100, 2, 1, False),
    (44100, 1, 4, True),
    (22050, 2, 4, True),
]
for i, path in enumerate(sorted(pathlib.Path(sys.argv[1]).glob('*.wav'))):
    with wave.open(str(path)) as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        rate = w.getframerate()
        samples = array.array('h', w.readframes(w.getnframes()))
    new_rate, channels, width, is_float = formats[i % len(formats)]
    step = rate / new_rate
    frames = [samples[int(k * step)] / 32768 for k in range(int(len(samples) / step))]
    write(path, new_rate, channels, width, is_float, frames)
PY

cat >"$work/inner.sh" <<INNER
set -u
# Nothing started here outlives the run, whatever happens.
trap 'kill -KILL \$(jobs -p) 2>/dev/null' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy SDL_AUDIO_FREQUENCY=48000
unset SDL_VIDEODRIVER
failed=0
for n in \$(seq $starts); do
  "$game" 2>"$work/stderr" &
  pid=\$!
  # A window that never comes up is a failed start, not a wait for ever.
  seen=yes
  "$probe" Fizzmoor wait 20 close >/dev/null || { seen=no; kill -KILL \$pid 2>/dev/null; }
  status=0
  wait \$pid || status=\$?
  if [ \$seen = no ] || [ \$status -ne 0 ] || [ -s "$work/stderr" ]; then
    echo "start \$n: window seen \$seen, status \$status: \$(cat "$work/stderr")"
    failed=\$((failed + 1))
  fi
done
echo "$starts starts, \$failed failed"
[ \$failed -eq 0 ]
INNER
timeout 900 xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$work/inner.sh"
