#!/usr/bin/env bash
# check_translations.sh SOURCE_DIR LUPDATE
# The translations follow the code. Gathers the interface's texts from the
# sources into scratch copies of translations/*.ts, as the update_translations
# target does, and fails when
#  - a text has no translation in some language (new or changed in the code
#    and not yet translated, or the .ts not brought up to date), or
#  - a Russian string literal in app/, study/, window/, the law's report
#    (model/formula_report.cpp) or the page's own texts is not marked for
#    translation (tr(), QCoreApplication::translate with QT_TRANSLATE_NOOP).
set -euo pipefail
src="$(cd "$1" && pwd)"
lupdate="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
ts_files=("$src"/translations/*.ts)
[ ${#ts_files[@]} -gt 0 ] || { echo "FAIL: no .ts files under translations/"; exit 1; }
cp "${ts_files[@]}" "$scratch/"
cd "$src"
# The variant file's faults and the law's report are worded in model/, for
# every face; the page's own texts are listed in web/src/page_texts.h.
sources=(app/*.cpp study/*.cpp study/*.h window/*.cpp window/*.h model/variant_wording.cpp model/formula_report.cpp web/src/page_texts.h)
# The same options as the update_translations target in CMakeLists.txt.
"$lupdate" -silent -I "$src" -source-language ru_RU -locations none -no-obsolete \
  "${sources[@]}" -ts "$scratch"/*.ts

exec perl -CSD -e '
use strict;
use warnings;
my ($scratch, @sources) = @ARGV;
my $failures = 0;
sub xml { my $s = shift; $s =~ s/&lt;/</g; $s =~ s/&gt;/>/g; $s =~ s/&apos;/\x27/g;
          $s =~ s/&quot;/"/g; $s =~ s/&#x([0-9a-fA-F]+);/chr(hex $1)/ge; $s =~ s/&amp;/&/g; $s }
for my $ts (glob "$scratch/*.ts") {
    open my $fh, "<", $ts or die "$ts: $!";
    local $/;
    my $text = <$fh>;
    (my $name = $ts) =~ s{.*/}{};
    while ($text =~ m{<message>(.*?)</message>}gs) {
        my $m = $1;
        my ($source) = $m =~ m{<source>(.*?)</source>}s;
        my ($attrs, $translation) = $m =~ m{<translation([^>]*)>(.*?)</translation>}s;
        if (!defined $translation || $attrs =~ /unfinished/ || $translation eq "") {
            print "FAIL: $name has no translation of \"" . xml($source // "") . "\"\n";
            $failures++;
        }
    }
}
# A run of adjacent string literals is one text; a Russian one must be the
# argument of tr() or QT_TR_NOOP(), or follow the context of
# QT_TRANSLATE_NOOP() or translate().
my $marker = qr{(?:\b(?:tr|QT_TR_NOOP)\s*\(|\b(?:QT_TRANSLATE_NOOP|translate)\s*\(\s*"[^"\n]*"\s*,)\s*\z};
for my $file (@sources) {
    open my $fh, "<", $file or die "$file: $!";
    local $/;
    my $code = <$fh>;
    # Comments out, lines kept.
    $code =~ s{//[^\n]*|/\*.*?\*/}{ (my $c = $&) =~ s/[^\n]//g; $c }gse;
    while ($code =~ m{\x27(?:[^\x27\\\n]|\\.)*\x27|((?:"(?:[^"\\\n]|\\.)*"\s*)+)}g) {
        my ($run, $start) = ($1, $-[0]);
        next unless defined $run && $run =~ /[\x{0400}-\x{04FF}]/;
        my $before = substr($code, 0, $start);
        next if $before =~ $marker;
        my $line = 1 + ($before =~ tr/\n//);
        $run =~ s/\s+\z//;
        print "FAIL: $file:$line: $run is not marked for translation\n";
        $failures++;
    }
}
print $failures ? "$failures problem(s)\n" : "every Russian text is marked and translated\n";
exit($failures ? 1 : 0);
' "$scratch" "${sources[@]}"
