#!/bin/sh
# Lists the tree's mutable statics, one a line, for counting (| wc -l): variables with static
# storage duration that are not const, constexpr or constinit-const, found by two patterns:
#  1. declarations beginning with `static` / `thread_local` (class statics, function statics);
#  2. variables defined at namespace scope in a source file (column 0, ending in `;`).
# Function declarations, static_assert, static_cast and GLSL declarations in shader strings are
# left out. Run from anywhere.
cd "$(dirname "$0")/.." || exit 1
{
grep -rnE '^\s*(static|inline static|static inline|thread_local|static thread_local)\b' src --include=*.h --include=*.cpp \
  | grep -vE '\b(constexpr|const)\b' \
  | grep -vE 'static_assert|static_cast' \
  | grep -vE ':\s*(static|inline|thread_local|\s)+[A-Za-z_][A-Za-z_0-9:<>,*& ]*[ *&]~?[A-Za-z_][A-Za-z_0-9]*\('
grep -rnE '^[A-Za-z_][A-Za-z_0-9:<>, *&]*[ *&][A-Za-z_][A-Za-z_0-9]*(\{.*\}|\s*=[^(]*)?;\s*$' src --include=*.cpp \
  | grep -vE ':((centroid|flat|smooth|noperspective) )?(in|out|uniform) ' | grep -vE '\b(constexpr|const|using|return|namespace|typedef|extern|template|class|struct|enum|friend)\b'
} | sort -u
