#!/bin/sh
# SPDX-License-Identifier: MIT
# Redraws docs/layers.svg, the project's libraries and the Linux program with the links between
# them, from CMake's own graph of the linux preset (needs graphviz's dot).
#
#   tools/draw_layers.sh [OUTPUT.svg]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$source_dir/docs/layers.svg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the product: no test programs, fuzzers or benchmarks, and no system libraries.
cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "test|fuzz|bench|testing|probe|autostart|inspector|minimal_voltage_label|_autogen")
set(GRAPHVIZ_GRAPH_NAME "cellwarden")
OPTIONS
cmake -S "$source_dir" -B "$work" --preset linux --graphviz="$work/layers.dot" > "$work/cmake.log"
# Without CMake's legend, and each link drawn once: a link that others already make (the
# program to the base) is left out, so the picture shows the layers, the lowest at the bottom as
# the include check draws them.
sed '/^subgraph clusterLegend/,/^}/d' "$work/layers.dot" > "$work/product.dot"
# The licence line goes after the XML declaration, which must come first.
tred "$work/product.dot" | dot -Tsvg | sed '1a <!-- SPDX-License-Identifier: MIT -->' > "$output"
echo "wrote $output"
