// Prints the bash or zsh completion of zeziv-vok, made from the command line's tables, to update the
// committed ones:
//   build/tests/shell_completion bash > data/completion/zeziv-vok.bash
//   build/tests/shell_completion zsh > data/completion/_zeziv-vok
// Both scripts walk the words the same way: an option (anywhere, as the program parses them) and the
// word after one that takes a value are skipped, the first other word is the command (two for
// "plugin export"), and the rest are its arguments by place.
#include "cli/command_line.h"

#include <QMap>

#include <cstdio>
#include <cstring>

using vok::cli::ArgumentKind;
using vok::cli::CommandHelp;
using vok::cli::OptionHelp;

namespace {

const QString kHeader = QStringLiteral(
    "# %1 completion for zeziv-vok: its commands, their options, and for each argument what it takes.\n"
    "# Made from the program's tables by build/tests/shell_completion %2; a test keeps it so: do not edit.\n");

struct Tables {
    QList<CommandHelp> commands = vok::cli::commandHelps();
    QList<OptionHelp> common = vok::cli::commonOptions();
    ArgumentKind editorFiles = vok::cli::editorFiles();

    // Every kind once, by name: the arguments', the option values' and the editor files.
    QMap<QString, ArgumentKind> kinds() const
    {
        QMap<QString, ArgumentKind> all{{editorFiles.name, editorFiles}};
        for (const OptionHelp& o : allOptions())
            if (o.value)
                all.insert(o.value->name, *o.value);
        for (const CommandHelp& c : commands)
            for (const ArgumentKind& kind : c.arguments)
                all.insert(kind.name, kind);
        return all;
    }

    // Every option once, the common ones first.
    QList<OptionHelp> allOptions() const
    {
        QList<OptionHelp> all = common;
        for (const CommandHelp& c : commands)
            for (const OptionHelp& o : c.options)
                if (std::none_of(all.begin(), all.end(), [&](const OptionHelp& known) { return known.longName == o.longName; }))
                    all << o;
        return all;
    }

    // The first words of the commands, once each, in table order: "plugin" for "plugin export".
    QStringList firstWords() const
    {
        QStringList words;
        for (const CommandHelp& c : commands)
            if (const QString first = c.name.section(QLatin1Char(' '), 0, 0); !words.contains(first))
                words << first;
        return words;
    }

    QStringList subcommandsOf(const QString& first) const
    {
        QStringList subs;
        for (const CommandHelp& c : commands)
            if (c.name.contains(QLatin1Char(' ')) && c.name.section(QLatin1Char(' '), 0, 0) == first)
                subs << c.name.section(QLatin1Char(' '), 1);
        return subs;
    }
};

// "exe|EXE|lft|LFT": the extensions in both letter cases, as a glob's alternatives.
QString bothCases(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << extension << extension.toUpper();
    return patterns.join(QLatin1Char('|'));
}

QString longNames(const QList<OptionHelp>& options)
{
    QStringList names;
    for (const OptionHelp& o : options)
        names << QStringLiteral("--") + o.longName;
    return names.join(QLatin1Char(' '));
}

// Text in a shell's single quotes.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// What zsh shows beside a command or option: its description up to the first "; ".
QString shortWhat(const QString& what)
{
    return what.section(QStringLiteral("; "), 0, 0);
}

// The long forms of the options that take a value, as a case pattern: "--onto|--from".
QString valueOptionPattern(const Tables& t, const QString& separator)
{
    QStringList longs;
    for (const OptionHelp& o : t.allOptions())
        if (o.value)
            longs << QStringLiteral("--") + o.longName;
    return longs.join(separator);
}

QString bash(const Tables& t)
{
    QString s = kHeader.arg(QStringLiteral("bash"), QStringLiteral("bash")) + QStringLiteral(R"sh(
# Offers the files of the extensions ("chr|CHR|lev|LEV", "" for any file), or "/" for folders; without
# bash-completion's helpers, any file.
_zeziv_vok_files() {
    local cur=$1 pattern=$2
    if [[ $pattern == / ]]; then
        if declare -F _filedir >/dev/null; then _filedir -d; else mapfile -t COMPREPLY < <(compgen -d -- "$cur"); fi
        return
    fi
    if declare -F _filedir >/dev/null; then
        _filedir "$pattern"
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

# Offers what an argument or a value of kind $1 takes.
_zeziv_vok_kind() {
    local cur=$2
    case $1 in
)sh");
    for (const ArgumentKind& kind : t.kinds()) {
        QString offer;
        switch (kind.offer) {
        case ArgumentKind::Text:
            offer = QStringLiteral(":");
            break;
        case ArgumentKind::Files:
            offer = QStringLiteral("_zeziv_vok_files \"$cur\" \"%1\"").arg(bothCases(kind.choices));
            break;
        case ArgumentKind::Folders:
            offer = QStringLiteral("_zeziv_vok_files \"$cur\" /");
            break;
        case ArgumentKind::Words:
            offer = QStringLiteral("mapfile -t COMPREPLY < <(compgen -W \"%1\" -- \"$cur\")").arg(kind.choices.join(QLatin1Char(' ')));
            break;
        }
        s += QStringLiteral("        %1) %2 ;;\n").arg(kind.name, offer);
    }
    s += QStringLiteral(R"sh(    esac
}

# The long name of the option that word $1 ends in when that option takes the next word as its value
# ("output" of -qo), in REPLY; "" for any other word.
_zeziv_vok_value_option() {
    REPLY=
    case $1 in
)sh");
    s += QStringLiteral("        %1) REPLY=${1#--} ;;\n").arg(valueOptionPattern(t, QStringLiteral(" | ")));
    s += QStringLiteral(R"sh(        --*) ;;
        -*)
            local letters=${1#-}
            while [[ -n $letters ]]; do
                case $letters in
)sh");
    for (const OptionHelp& o : t.allOptions())
        if (o.value && !o.shortName.isNull())
            s += QStringLiteral("                    %1) REPLY=%2; return ;;\n                    %1*) return ;;\n").arg(o.shortName).arg(o.longName);
    s += QStringLiteral(R"sh(                esac
                letters=${letters:1}
            done
            ;;
    esac
}

_zeziv_vok() {
    local cur=${COMP_WORDS[COMP_CWORD]} cword=$COMP_CWORD REPLY
    COMPREPLY=()
    # bash splits "--to=png" into "--to", "=" and "png".
    [[ $cur == = ]] && cur=
    local -a positional=()
    local i word value_of= ended=
    for ((i = 1; i < cword; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $value_of ]]; then
            [[ $word == = ]] || value_of=
            continue
        fi
        if [[ -z $ended && $word == -?* && $word != -[0-9.]* ]]; then
            if [[ $word == -- ]]; then ended=1; else _zeziv_vok_value_option "$word"; value_of=$REPLY; fi
            continue
        fi
        positional+=("$word")
    done
    if [[ -n $value_of ]]; then
        case $value_of in
)sh");
    for (const OptionHelp& o : t.allOptions())
        if (o.value)
            s += QStringLiteral("            %1) _zeziv_vok_kind %2 \"$cur\" ;;\n").arg(o.longName, o.value->name);
    s += QStringLiteral(R"sh(        esac
        return
    fi
    local options="%1" command=${positional[0]-} first=1
    if ((${#positional[@]} == 0)); then
        if [[ -z $ended && $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        else
            _zeziv_vok_kind %2 "$cur"
            local -a files=("${COMPREPLY[@]}")
            mapfile -t COMPREPLY < <(compgen -W "%3" -- "$cur")
            COMPREPLY+=("${files[@]}")
        fi
        return
    fi
    case $command in
)sh").arg(longNames(t.common), t.editorFiles.name, t.firstWords().join(QLatin1Char(' ')));
    for (const QString& first : t.firstWords())
        if (const QStringList subs = t.subcommandsOf(first); !subs.isEmpty())
            s += QStringLiteral(R"sh(        %1)
            if ((${#positional[@]} == 1)); then
                local words="%2"
                [[ -z $ended && $cur == -* ]] && words=$options
                mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
                return
            fi
            command+=" ${positional[1]}"
            first=2
            ;;
)sh").arg(first, subs.join(QLatin1Char(' ')));
    s += QStringLiteral(R"sh(    esac
    if [[ -z $ended && $cur == -* ]]; then
        case $command in
)sh");
    for (const CommandHelp& c : t.commands)
        if (!c.options.isEmpty())
            s += QStringLiteral("            %1) options+=\" %2\" ;;\n").arg(quoted(c.name), longNames(c.options));
    s += QStringLiteral(R"sh(        esac
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # The argument's place among the command's own.
    case "$command:$((${#positional[@]} - first))" in
)sh");
    for (const CommandHelp& c : t.commands) {
        for (qsizetype i = 0; i < c.arguments.size(); ++i)
            s += QStringLiteral("        %1) _zeziv_vok_kind %2 \"$cur\" ;;\n").arg(quoted(QStringLiteral("%1:%2").arg(c.name).arg(i)), c.arguments[i].name);
        if (c.moreArguments && !c.arguments.isEmpty())
            s += QStringLiteral("        %1*) _zeziv_vok_kind %2 \"$cur\" ;;\n").arg(quoted(c.name + QLatin1Char(':')), c.arguments.last().name);
    }
    return s + QStringLiteral(R"sh(    esac
}
complete -F _zeziv_vok zeziv-vok
)sh");
}

QString zsh(const Tables& t)
{
    QString s = QStringLiteral("#compdef zeziv-vok\n") + kHeader.arg(QStringLiteral("zsh"), QStringLiteral("zsh"))
              + QStringLiteral("\nlocal -a commands=(\n");
    for (const QString& first : t.firstWords()) {
        const QStringList subs = t.subcommandsOf(first);
        QString what;
        if (!subs.isEmpty()) {
            QStringList names;
            for (const QString& sub : subs)
                names << first + QLatin1Char(' ') + sub;
            what = names.join(QStringLiteral(", "));
        } else {
            for (const CommandHelp& c : t.commands)
                if (c.name == first)
                    what = shortWhat(c.what);
        }
        s += QStringLiteral("  %1\n").arg(quoted(first + QLatin1Char(':') + what));
    }
    s += QStringLiteral(R"sh()

# Offers what an argument or a value of kind $1 takes.
(( $+functions[_zeziv-vok_kind] )) || _zeziv-vok_kind() {
  case $1 in
)sh");
    for (const ArgumentKind& kind : t.kinds()) {
        QString offer;
        switch (kind.offer) {
        case ArgumentKind::Text:
            offer = QStringLiteral("_message %1").arg(kind.name);
            break;
        case ArgumentKind::Files:
            offer = kind.choices.isEmpty() ? QStringLiteral("_files") : QStringLiteral("_files -g '*.(%1)'").arg(bothCases(kind.choices));
            break;
        case ArgumentKind::Folders:
            offer = QStringLiteral("_files -/");
            break;
        case ArgumentKind::Words:
            offer = QStringLiteral("compadd -- %1").arg(kind.choices.join(QLatin1Char(' ')));
            break;
        }
        s += QStringLiteral("    %1) %2 ;;\n").arg(kind.name, offer);
    }
    s += QStringLiteral(R"sh(  esac
}

# The long name of the option that word $1 ends in when that option takes the next word as its value
# ("output" of -qo), in REPLY; "" for any other word.
(( $+functions[_zeziv-vok_value_option] )) || _zeziv-vok_value_option() {
  REPLY=
  case $1 in
)sh");
    s += QStringLiteral("    (%1) REPLY=${1#--} ;;\n").arg(valueOptionPattern(t, QStringLiteral("|")));
    s += QStringLiteral(R"sh(    --*) ;;
    -*)
      local letters=${1#-}
      while [[ -n $letters ]]; do
        case $letters in
)sh");
    for (const OptionHelp& o : t.allOptions())
        if (o.value && !o.shortName.isNull())
            s += QStringLiteral("          (%1) REPLY=%2; return ;;\n          (%1*) return ;;\n").arg(o.shortName).arg(o.longName);
    s += QStringLiteral(R"sh(        esac
        letters=${letters:1}
      done
      ;;
  esac
}

# Offers options, with what they do.
(( $+functions[_zeziv-vok_options] )) || _zeziv-vok_options() {
  local -a options=(
)sh");
    for (const OptionHelp& o : t.allOptions())
        s += QStringLiteral("    %1\n").arg(quoted(QStringLiteral("--%1:%2").arg(o.longName, shortWhat(o.what))));
    s += QStringLiteral(R"sh(  )
  local -a taken=(%1)
  case $1 in
)sh").arg(longNames(t.common));
    for (const CommandHelp& c : t.commands)
        if (!c.options.isEmpty())
            s += QStringLiteral("    (%1) taken+=(%2) ;;\n").arg(quoted(c.name), longNames(c.options));
    s += QStringLiteral(R"sh(  esac
  # The ones the command takes, of all.
  options=(${(M)options:#(${(j:|:)~taken}):*})
  _describe -t options option options
)sh");
    s += QStringLiteral(R"sh(}

local -a positional
local word value_of= ended= REPLY
integer i
for (( i = 2; i < CURRENT; i++ )); do
  word=$words[i]
  if [[ -n $value_of ]]; then
    value_of=
    continue
  fi
  if [[ -z $ended && $word == -?* && $word != -[0-9.]* ]]; then
    if [[ $word == -- ]]; then ended=1; else _zeziv-vok_value_option $word; value_of=$REPLY; fi
    continue
  fi
  positional+=($word)
done
# "--to=png": the value after the =.
if [[ -z $ended && -z $value_of && $PREFIX == --*=* ]]; then
  _zeziv-vok_value_option ${PREFIX%%=*}
  value_of=$REPLY
  [[ -n $value_of ]] || return 1
  compset -P '*='
fi
if [[ -n $value_of ]]; then
  case $value_of in
)sh");
    for (const OptionHelp& o : t.allOptions())
        if (o.value)
            s += QStringLiteral("    (%1) _zeziv-vok_kind %2 ;;\n").arg(o.longName, o.value->name);
    s += QStringLiteral(R"sh(  esac
  return
fi
local command=$positional[1]
integer first=1
if (( $#positional == 0 )); then
  if [[ -z $ended && $PREFIX == -* ]]; then
    _zeziv-vok_options
  else
    _describe -t commands 'zeziv-vok command' commands
    _zeziv-vok_kind %1
  fi
  return
fi
case $command in
)sh").arg(t.editorFiles.name);
    for (const QString& first : t.firstWords())
        if (const QStringList subs = t.subcommandsOf(first); !subs.isEmpty())
            s += QStringLiteral(R"sh(  (%1)
    if (( $#positional == 1 )); then
      if [[ -z $ended && $PREFIX == -* ]]; then _zeziv-vok_options; else compadd -- %2; fi
      return
    fi
    command+=" $positional[2]"
    first=2
    ;;
)sh").arg(first, subs.join(QLatin1Char(' ')));
    s += QStringLiteral(R"sh(esac
if [[ -z $ended && $PREFIX == -* ]]; then
  _zeziv-vok_options $command
  return
fi
# The argument's place among the command's own.
case "$command:$(( $#positional - first ))" in
)sh");
    for (const CommandHelp& c : t.commands) {
        for (qsizetype i = 0; i < c.arguments.size(); ++i)
            s += QStringLiteral("  (%1) _zeziv-vok_kind %2 ;;\n").arg(quoted(QStringLiteral("%1:%2").arg(c.name).arg(i)), c.arguments[i].name);
        if (c.moreArguments && !c.arguments.isEmpty())
            s += QStringLiteral("  (%1*) _zeziv-vok_kind %2 ;;\n").arg(quoted(c.name + QLatin1Char(':')), c.arguments.last().name);
    }
    return s + QStringLiteral("  (*) return 1 ;;\nesac\n");
}

} // namespace

int main(int argc, char** argv)
{
    const bool isBash = argc == 2 && std::strcmp(argv[1], "bash") == 0;
    if (!isBash && !(argc == 2 && std::strcmp(argv[1], "zsh") == 0)) {
        std::fputs("Usage: shell_completion bash|zsh\n", stderr);
        return 2;
    }
    const Tables tables;
    const QByteArray script = (isBash ? bash(tables) : zsh(tables)).toUtf8();
    const bool written = std::fwrite(script.constData(), 1, size_t(script.size()), stdout) == size_t(script.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
