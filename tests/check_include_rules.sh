#!/usr/bin/env bash
# check_include_rules.sh SOURCE [MAP]
# Fails, naming each one, on an #include "..." in SOURCE's C and C++ files
# that the map forbids. MAP (SOURCE/ARCHITECTURE.md unless given) holds the
# rules in its ```include-rules block: one row per folder, the folder and
# what its files may include besides the folder's own files, as path
# prefixes ("*": anything). A file obeys the row of the longest folder it
# lies in; a file in no folder of the map fails, and so does a row whose
# folder or prefix is gone, so that the map stays true as folders come and
# go. An include is read as a path from the file's own folder when such a
# file is there, and from SOURCE otherwise (the build's include path).
# Build folders (those with a CMakeCache.txt) and hidden ones are not read.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: check_include_rules.sh SOURCE [MAP]" >&2
    exit 2
fi
source_dir=${1%/}
map=${2:-$source_dir/ARCHITECTURE.md}
[[ -d "$source_dir" ]] || { echo "no folder $source_dir" >&2; exit 2; }
[[ -f "$map" ]] || { echo "no map $map" >&2; exit 2; }

problems=()

# The rules: rule_folders[i] may include rule_allowed[i] (prefixes).
rule_folders=()
rule_allowed=()
in_block=0
while IFS= read -r line; do
    if [[ $in_block -eq 0 ]]; then
        [[ "$line" =~ ^\`\`\`include-rules[[:space:]]*$ ]] && in_block=1
        continue
    fi
    [[ "$line" =~ ^\`\`\` ]] && { in_block=2; break; }
    line=${line%%#*}
    read -r -a words <<<"$line"
    [[ ${#words[@]} -eq 0 ]] && continue
    folder=${words[0]}
    if [[ "$folder" != */ || ${#words[@]} -lt 2 ]]; then
        problems+=("$map: a rule is a folder ending in / and what it may include: '$line'")
        continue
    fi
    [[ -d "$source_dir/$folder" ]] || problems+=("$map: the map names $folder, which is gone")
    for prefix in "${words[@]:1}"; do
        if [[ "$prefix" != "*" && "$prefix" != "-" && ! -e "$source_dir/$prefix" ]]; then
            problems+=("$map: $folder may include $prefix, which is gone")
        fi
    done
    rule_folders+=("$folder")
    rule_allowed+=("${words[*]:1}")
done <"$map"
if [[ $in_block -ne 2 || ${#rule_folders[@]} -eq 0 ]]; then
    echo "$map has no \`\`\`include-rules block with rules" >&2
    exit 1
fi

# Sets rule to the index of the row for path (relative to SOURCE), or -1:
# the longest folder of the map that path lies in.
find_rule() {
    local path=$1 best_length=0 i
    rule=-1
    for i in "${!rule_folders[@]}"; do
        local folder=${rule_folders[$i]}
        if [[ "$path" == "$folder"* && ${#folder} -gt $best_length ]]; then
            rule=$i
            best_length=${#folder}
        fi
    done
}

# Sets target to path with its "." and ".." steps taken; a path that
# leaves SOURCE keeps a leading "../".
normalise() {
    local IFS=/ part
    local -a parts out=()
    read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case "$part" in
        '' | .) ;;
        ..) if [[ ${#out[@]} -gt 0 && "${out[-1]}" != .. ]]; then unset 'out[-1]'; else out+=(..); fi ;;
        *) out+=("$part") ;;
        esac
    done
    target="${out[*]}"
}

# The source files, outside build folders and hidden ones.
files=()
shopt -s nullglob
for top in "$source_dir"/*/; do
    top=${top%/}
    [[ -e "$top/CMakeCache.txt" ]] && continue
    while IFS= read -r -d '' file; do
        files+=("${file#"$source_dir"/}")
    done < <(find "$top" -name '.*' -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
done

# Each file's row; the files under a rule other than "*" are read.
read_files=()
declare -A rule_of_file
for file in "${files[@]}"; do
    find_rule "$file"
    if [[ $rule -lt 0 ]]; then
        problems+=("$file: its folder is not in the map")
    elif [[ "${rule_allowed[$rule]}" != "*" ]]; then
        read_files+=("$file")
        rule_of_file[$file]=$rule
    fi
done

# Every #include "..." of those files, as file:line:path, in one pass.
includes=""
if [[ ${#read_files[@]} -gt 0 ]]; then
    includes=$(cd "$source_dir" && awk '
        match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
            path = substr($0, RSTART, RLENGTH)
            sub(/^[^"]*"/, "", path)
            sub(/"$/, "", path)
            print FILENAME ":" FNR ":" path
        }' "${read_files[@]}")
fi
while IFS=: read -r file number included; do
    [[ -z "$file" ]] && continue
    rule=${rule_of_file[$file]}
    folder=${rule_folders[$rule]}
    allowed=${rule_allowed[$rule]}
    target=$included
    if [[ -f "$source_dir/${file%/*}/$included" ]]; then
        target="${file%/*}/$included"
    fi
    if [[ "/$target/" == */./* || "/$target/" == */../* ]]; then
        normalise "$target"
    fi
    [[ "$target" == "$folder"* ]] && continue
    ok=0
    for prefix in $allowed; do
        [[ "$prefix" != "-" && "$target" == "$prefix"* ]] && ok=1
    done
    if [[ $ok -eq 0 ]]; then
        others=" and $allowed"
        [[ "$allowed" == "-" ]] && others=""
        problems+=("$file:$number: includes \"$included\"; $folder may include only its own files$others")
    fi
done <<<"$includes"
checked=${#read_files[@]}

if [[ ${#problems[@]} -gt 0 ]]; then
    echo "includes that the map ($map) forbids, or files and rules it does not match:" >&2
    printf '  %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "the includes of all ${checked} files under rules follow the map's ${#rule_folders[@]} rules"
