#!/usr/bin/env bash
# Shows the dialog, its prompts, the save dialog, the message boxes, the notification popup and the
# browser window under Xvfb and saves a screenshot of each as a PNG file in build/screens/, for a
# person to look at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/prepare.sh"
trap tovix_wine_down EXIT
out=$build/screens
mkdir -p "$out"
rm -f "$out"/*.png

drive() { timeout 60 "$TOVIX_WINE" "$build/tests/guidrive.exe" "$@"; }
# The Wine desktop fills the top left corner of the display, 1024 x 768 pixels unless a step
# changes its size.
screen=1024x768
shot() {
    sleep 0.7
    import -window root -crop "$screen+0+0" +repage "$out/$1.png"
    echo "screens: $out/$1.png"
}
set_screen() {
    screen=$1
    drive screen "$screen"
}

list_file='C:\windows\temp\tovix-screens.txt'

timeout 300 "$TOVIX_WINE" "$build/tests/winfix.exe" 'C:\windows\temp\tovix-screens.log' \
    'close:show:Untitled - Sample Editor' 'close:show:Sample Viewer' &
timeout 300 "$TOVIX_WINE" "$build/tovix.exe" &
tovix=$!

drive wait "Tovix - GUI Dialog"
shot 1-dialog

drive click "Tovix - GUI Dialog" "&List"
drive type "List Windows" "Sample"
shot 2-list-prompt
drive click "List Windows" "&Ok"
drive wait "Export Windows Titles to File..."
shot 3-save-dialog
drive save "Export Windows Titles to File..." "$list_file"
drive gone "Export Windows Titles to File..."
shot 4-list-opened
drive close "tovix-screens" || true

drive click "Tovix - GUI Dialog" "&List"
drive type "List Windows" "no such window"
drive click "List Windows" "&Ok"
drive wait "Alert"
shot 5-nothing-found
drive click "Alert" "OK"

drive click "Tovix - GUI Dialog" "&Kill"
drive type "Kill Windows" "Sample"
shot 6-kill-prompt
drive click "Kill Windows" "&Ok"
drive wait "Information"
shot 7-kill-report
drive click "Information" "OK"

# A report of more windows than the work area has room for, of captions longer than the screen
# is wide, and of a text and captions in other scripts, at two screen sizes.
long=$(printf 'Sample Window with a long caption %.0s' $(seq 6))
longer=$(printf 'SampleWindowWithACaptionThatHasNoBlanks%.0s' $(seq 50))
report() { # NAME COUNT CAPTION [TEXT]
    timeout 300 "$TOVIX_WINE" "$build/tests/winfix.exe" 'C:\windows\temp\tovix-screens.log' \
        "$2*close:hide:$3" &
    sleep 3
    drive click "Tovix - GUI Dialog" "&Kill"
    drive type "Kill Windows" "${4:-$3}"
    drive click "Kill Windows" "&Ok"
    drive wait "Information"
    shot "$1"
    drive click "Information" "OK"
    wait $!
}
other='\u0411\u043b\u043e\u043a\u043d\u043e\u0442 Micha\u0142 Dvo\u0159\u00e1k'
for size in 1024x768 800x600; do
    set_screen "$size"
    report "7b-kill-long-report-$size" 90 'Sample Window'
    report "7c-kill-long-captions-$size" 90 "$long" 'Sample Window with'
    report "7d-kill-longer-captions-$size" 5 "$longer" 'SampleWindowWith'
done
set_screen 1024x768
timeout 300 "$TOVIX_WINE" "$build/tests/winfix.exe" 'C:\windows\temp\tovix-screens.log' \
    "close:wide:Sample $other - Editor" &
sleep 2
drive click "Tovix - GUI Dialog" "&Kill"
drive type "Kill Windows" "Sample $other"
drive click "Kill Windows" "&Ok"
drive wait "Information"
shot 7e-kill-report-other-scripts
drive click "Information" "OK"
wait $!
drive click "Tovix - GUI Dialog" "&List"
drive type "List Windows" "$other"
drive click "List Windows" "&Ok"
drive wait "Alert"
shot 7f-nothing-found-other-scripts
drive click "Alert" "OK"

drive escape "Tovix - GUI Dialog"
wait "$tovix"
echo "screens: tovix.exe ended with exit code $?"

# The notification popup risen at the bottom right, without and with a background picture.
demo() { timeout 60 "$TOVIX_WINE" "$build/tests/traydemo.exe" "$@"; }
demo tray &
sleep 5
shot 8-tray-plain
wait $!
demo tray LogSShot &
sleep 5
shot 9-tray-picture
wait $!
demo browser &
sleep 4
shot 10-browser
drive close "Tovix browser window" || true
wait $!
