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
# The Wine desktop fills the top left 1024 x 768 pixels of the display.
shot() {
    sleep 0.7
    import -window root -crop 1024x768+0+0 +repage "$out/$1.png"
    echo "screens: $out/$1.png"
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

# A report of more windows than the work area has room for.
timeout 300 "$TOVIX_WINE" "$build/tests/winfix.exe" 'C:\windows\temp\tovix-screens.log' \
    '90*close:hide:Sample Window' &
sleep 3
drive click "Tovix - GUI Dialog" "&Kill"
drive type "Kill Windows" "Sample Window"
drive click "Kill Windows" "&Ok"
drive wait "Information"
shot 7b-kill-long-report
drive click "Information" "OK"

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
