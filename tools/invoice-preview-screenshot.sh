#!/bin/sh
# Takes a screenshot of the invoice of the orders example in the report preview, the way a
# person gets there: a copy of the example with a few orders in its SQLite database, the
# runtime on a virtual X server, a click on the first order, Open, then Invoice.
#
#   tools/invoice-preview-screenshot.sh [BUILD_DIR] [OUT.png]
#
# BUILD_DIR defaults to ./build (it must hold the orvanta binary); OUT.png to
# ./invoice-preview.png. A second picture, OUT-window.png, holds the preview window alone.
# Needs xvfb-run, xdotool, sqlite3 and ImageMagick's import (Debian: xvfb xauth xdotool
# sqlite3 imagemagick).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(realpath -m "${2:-invoice-preview.png}")
for tool in xvfb-run xdotool sqlite3 import; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$build/orvanta" ] || { echo "no orvanta in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$work/orders"
cp -r "$here/examples/orders" "$project"
"$build/orvanta" --project "$project" --schema-sql sqlite 2>/dev/null | sqlite3 "$project/sqlite.db"
sqlite3 "$project/sqlite.db" <<'SQL'
INSERT INTO statuses (id, name) VALUES (1, 'Unpaid'), (2, 'Paid');
INSERT INTO customers (id, name, phone, address) VALUES
  (1, 'Ann O''Hara', '555-0123', '7 Elm Street, Port Elm 40211'),
  (2, 'Bob Miller', '555-0777', 'Main Square 1, Northgate');
INSERT INTO products (id, name, price) VALUES
  (1, 'Widget, stainless', 2.5), (2, 'Gadget with remote control', 120),
  (3, 'Spare cable, 2 m', 9.9), (4, 'Service hour', 45);
INSERT INTO orders (id, record_count, order_date, id_customers, id_statuses, total) VALUES
  (1, 1000, '2024-03-07 00:00:00.000', 1, 1, 354.8),
  (2, 1001, '2024-03-09 00:00:00.000', 2, 2, 2.5);
INSERT INTO order_items (id_orders, id_products, quantity, price) VALUES
  (1, 1, 2, 2.5), (1, 2, 2, 120), (1, 3, 2, 9.9), (1, 4, 2, 45), (2, 1, 1, 2.5);
SQL

export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export OUT="$out" PROJECT="$project" ORVANTA="$build/orvanta" HOME="$work"
xvfb-run -a -s "-screen 0 1280x1024x24" sh -eu -c '
    "$ORVANTA" --project "$PROJECT" >"$PROJECT/run.log" 2>&1 &
    app=$!
    # Waits up to 20 s for a visible window whose title matches $1.
    window() {
        timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
    }
    # Without a window manager windows have no frames: coordinates are those of the forms,
    # below the main window'"'"'s menu bar (19 px).
    main=$(window "^Orders")
    [ -n "$main" ] || { echo "the main window did not appear" >&2; exit 1; }
    sleep 1
    xdotool mousemove --window "$main" 60 145 click 1  # the first order of the grid
    xdotool mousemove --window "$main" 153 552 click 1 # Open
    order=$(window "^Order$")
    [ -n "$order" ] || { echo "the order did not open" >&2; exit 1; }
    sleep 1
    xdotool mousemove --window "$order" 53 417 click 1 # Invoice
    preview=$(window "^Preview")
    [ -n "$preview" ] || { echo "the preview did not open" >&2; exit 1; }
    sleep 2
    import -window root "$OUT"
    import -window "$preview" "${OUT%.png}-window.png"
    kill "$app"
'
echo "$out"
