#!/usr/bin/env python3
"""Turns the table of texts into the text catalogue's C++, as the desk is built.

generate_text_catalog.py --platform PLATFORM TABLE TEMPLATE OUTPUT_FOLDER reads TABLE (texts.tsv: one
row per text, the three languages side by side; its first lines say how it is written) and writes
into OUTPUT_FOLDER text_catalog.h, the TEMPLATE with one member function per text, and
text_catalog_texts.cpp, their bodies, with the texts of PLATFORM (linux or windows): a row keyed
key@PLATFORM words its base row's text for that platform, and the build for any other platform keeps
the base row. A table with a missing text, a text that does not match its arguments, or a key given
twice is refused: every fault is printed as TABLE:LINE: key, language: what is wrong, and the build
stops.

Python rather than a CMake script because texts hold the semicolons and brackets CMake's strings
treat as syntax, and rather than a C++ program because a cross-built desk could not run it.
"""

import os
import re
import sys
from dataclasses import dataclass, field

LANGUAGES = ('fr', 'es', 'en')
# The platforms a row may word a text for (key@platform), as the build names the one it is for.
PLATFORMS = ('linux', 'windows')
COLUMNS = ('key', 'arguments') + LANGUAGES + ('note',)
# The C++ parameter each argument type becomes.
PARAMETER_TYPES = {'text': 'const QString&', 'int': 'int', 'count': 'qint64'}
# The Unicode plural categories, in the order of TextCatalog::PluralCategory.
PLURAL_CATEGORIES = ('zero', 'one', 'two', 'few', 'many', 'other')
NAME = re.compile(r'[a-z][A-Za-z0-9]*\Z')
WORD = re.compile(r'[A-Za-z0-9_]*')
CPP_KEYWORDS = frozenset('''
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
    nullptr operator or or_eq private protected public register reinterpret_cast requires return
    short signed sizeof static static_assert static_cast struct switch template this thread_local
    throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
    xor xor_eq'''.split())
TEMPLATE_MARK = '@TEXT_FUNCTIONS@'


class TableError(Exception):
    """A fault of one cell or row; the caller adds where it is."""


@dataclass
class Placeholder:
    name: str


@dataclass
class Plural:
    name: str
    forms: dict  # category -> list of parts


@dataclass
class Text:
    key: str
    arguments: list = field(default_factory=list)  # (name, type)
    cells: dict = field(default_factory=dict)  # language -> list of parts: str, Placeholder, Plural
    line: int = 0
    platform_cells: dict = field(default_factory=dict)  # platform -> cells of its key@platform row
    platform_lines: dict = field(default_factory=dict)  # platform -> line of that row


class CellReader:
    """Reads one text cell into its parts: literal strings, placeholders and plural choices."""

    def __init__(self, cell):
        self.cell = cell
        self.at = 0

    def parts(self):
        return self.sequence(nested=False)

    def sequence(self, nested):
        parts, literal = [], []

        def flush():
            if literal:
                parts.append(''.join(literal))
                literal.clear()

        while self.at < len(self.cell):
            char = self.cell[self.at]
            if char == '\\':
                literal.append(self.escape())
            elif char == '{':
                flush()
                parts.append(self.placeholder())
            elif char == '}':
                if nested:
                    break
                raise TableError('a } closes nothing (write \\} for the character)')
            else:
                literal.append(char)
                self.at += 1
        flush()
        return parts

    def escape(self):
        sequence = self.cell[self.at:self.at + 2]
        simple = {'\\n': '\n', '\\\\': '\\', '\\{': '{', '\\}': '}'}
        if sequence in simple:
            self.at += 2
            return simple[sequence]
        code = self.cell[self.at + 2:self.at + 6]
        if sequence == '\\u' and re.fullmatch(r'[0-9A-Fa-f]{4}', code):
            self.at += 6
            return chr(int(code, 16))
        raise TableError(f'unknown escape {self.cell[self.at:self.at + 6]!r} '
                         '(\\n, \\\\, \\{, \\} and \\u with four hex digits are known)')

    def skip_spaces(self):
        while self.at < len(self.cell) and self.cell[self.at] == ' ':
            self.at += 1

    def word(self):
        match = WORD.match(self.cell, self.at)
        self.at = match.end()
        return match.group()

    def expect(self, char, what):
        self.skip_spaces()
        if self.cell[self.at:self.at + 1] != char:
            raise TableError(what)
        self.at += 1

    def placeholder(self):
        self.at += 1  # the {
        self.skip_spaces()
        name = self.word()
        if not name:
            raise TableError('a { names no argument (write \\{ for the character)')
        self.skip_spaces()
        if self.cell[self.at:self.at + 1] == '}':
            self.at += 1
            return Placeholder(name)
        self.expect(',', f'{{{name} is not closed by }}')
        self.skip_spaces()
        if self.word() != 'plural':
            raise TableError(f'{{{name}, …}} is neither {{{name}}} nor {{{name}, plural, …}}')
        self.expect(',', f'{{{name}, plural}} needs a comma before its forms')
        forms = {}
        while True:
            self.skip_spaces()
            if self.cell[self.at:self.at + 1] == '}':
                self.at += 1
                break
            if self.at >= len(self.cell):
                raise TableError(f'{{{name}, plural, …}} is not closed by }}')
            category = self.word()
            if category not in PLURAL_CATEGORIES:
                raise TableError(f'{{{name}, plural, …}} has the unknown category "{category}" '
                                 f'({", ".join(PLURAL_CATEGORIES)})')
            if category in forms:
                raise TableError(f'{{{name}, plural, …}} gives the category {category} twice')
            self.expect('{', f'{{{name}, plural, …}}: the {category} form is not written {{…}}')
            forms[category] = self.sequence(nested=True)
            self.expect('}', f'{{{name}, plural, …}}: the {category} form is not closed by }}')
        if 'other' not in forms:
            raise TableError(f'{{{name}, plural, …}} has no other form')
        return Plural(name, forms)


def names_used(parts):
    """The argument names a cell uses, with the plural choices' own."""
    for part in parts:
        if isinstance(part, Placeholder):
            yield part.name
        elif isinstance(part, Plural):
            yield part.name
            for form in part.forms.values():
                yield from names_used(form)


def plurals_used(parts):
    for part in parts:
        if isinstance(part, Plural):
            yield part
            for form in part.forms.values():
                yield from plurals_used(form)


def read_arguments(cell):
    arguments = []
    for declaration in cell.split():
        name, _, kind = declaration.partition(':')
        if not NAME.match(name) or name in CPP_KEYWORDS or not kind:
            raise TableError(f'the argument "{declaration}" is not written name:type, '
                             'the name in lower camel case and not a C++ keyword')
        if kind not in PARAMETER_TYPES:
            raise TableError(f'the argument {name} has the unknown type "{kind}" '
                             f'({", ".join(PARAMETER_TYPES)})')
        if any(name == existing for existing, _ in arguments):
            raise TableError(f'the argument {name} is declared twice')
        arguments.append((name, kind))
    return arguments


def check_cell(text, parts):
    declared = dict(text.arguments)
    used = set(names_used(parts))
    for name in sorted(used - declared.keys()):
        known = ', '.join(declared) or 'it has none'
        raise TableError(f'{{{name}}} is not one of its arguments ({known})')
    for plural in plurals_used(parts):
        if declared[plural.name] != 'count':
            raise TableError(f'{{{plural.name}, plural, …}} needs a count argument, '
                             f'and {plural.name} is {declared[plural.name]}')
    for name in declared:
        if name not in used:
            raise TableError(f'the text leaves out the argument {{{name}}}')


def split_key(cell):
    """The key of a row and the platform it words the text for, if any (key@platform)."""
    key, at, platform = cell.strip().partition('@')
    return key, (platform if at else None)


def read_table(path):
    """The sections and texts of the table, or the list of its faults."""
    texts, sections, faults, texts_by_key = [], {}, [], {}
    header_seen = False
    try:
        with open(path, encoding='utf-8-sig', newline='') as table:
            rows = table.read().split('\n')
    except UnicodeDecodeError as error:
        return [], {}, [f'{path}: not UTF-8 text ({error})']
    for number, row in enumerate(rows, start=1):
        row = row.removesuffix('\r')
        where = f'{path}:{number}'
        if not row.strip():
            continue
        if row.startswith('##'):
            sections[len(texts)] = row[2:].strip()
            continue
        if row.startswith('#'):
            continue
        cells = row.split('\t')
        if not header_seen:
            header_seen = True
            if tuple(cells) != COLUMNS:
                faults.append(f'{where}: the first row must name the columns {", ".join(COLUMNS)}')
                break
            continue
        label = cells[0].strip()
        if len(cells) != len(COLUMNS):
            faults.append(f'{where}: {label}: {len(cells)} cells, where a row has {len(COLUMNS)}: '
                          f'{", ".join(COLUMNS)} (a tab inside a text?)')
            continue
        key, platform = split_key(label)
        if not NAME.match(key) or key in CPP_KEYWORDS:
            faults.append(f'{where}: "{label}" cannot be a key: a key is a name in lower camel case '
                          'of letters and digits, not a C++ keyword, and may end in @ and a platform')
            continue
        base = texts_by_key.get(key)
        if platform is not None:
            if platform not in PLATFORMS:
                faults.append(f'{where}: {label}: "{platform}" is not a platform '
                              f'({", ".join(PLATFORMS)})')
                continue
            if base is None:
                faults.append(f'{where}: {label}: no row {key} above it, whose text it words '
                              f'for {platform}')
                continue
            if platform in base.platform_lines:
                faults.append(f'{where}: {label}: the key is already on line '
                              f'{base.platform_lines[platform]}')
                continue
        elif base is not None:
            faults.append(f'{where}: {key}: the key is already on line {base.line}')
            continue
        text = Text(key, line=number)
        if platform is None:
            texts_by_key[key] = text
        try:
            text.arguments = read_arguments(cells[1])
        except TableError as error:
            faults.append(f'{where}: {label}: {error}')
            continue
        if platform is not None and text.arguments != base.arguments:
            declared = ' '.join(f'{name}:{kind}' for name, kind in base.arguments) or 'none'
            faults.append(f'{where}: {label}: its arguments are not those of {key} on line '
                          f'{base.line} ({declared}): every platform shares its function')
            continue
        for language, cell in zip(LANGUAGES, cells[2:]):
            if not cell.strip():
                faults.append(f'{where}: {label}, {language}: no text')
                continue
            try:
                parts = CellReader(cell).parts()
                check_cell(text, parts)
                text.cells[language] = parts
            except TableError as error:
                faults.append(f'{where}: {label}, {language}: {error}')
        if not cells[-1].strip():
            faults.append(f'{where}: {label}: no note saying where the program shows the text')
        if platform is None:
            texts.append(text)
        else:
            base.platform_cells[platform] = text.cells
            base.platform_lines[platform] = number
    if not header_seen:
        faults.append(f'{path}: no row naming the columns {", ".join(COLUMNS)}')
    return texts, sections, faults


def cpp_literal(text):
    """text as the argument of QStringLiteral, the characters that cannot be seen escaped."""
    out = []
    for char in text:
        if char in '\\"':
            out.append('\\' + char)
        elif char == '\n':
            out.append('\\n')
        elif char == ' ' or char.isprintable():
            out.append(char)
        elif ord(char) <= 0xFFFF:
            out.append(f'\\u{ord(char):04X}')
        else:
            out.append(f'\\U{ord(char):08X}')
    return f'QStringLiteral("{"".join(out)}")'


def category_variable(name):
    return f'{name}Category'


def expression(parts, types, alone=True):
    """A C++ expression of type QString joining the parts; numbers as QString::number writes them."""
    terms = []
    for part in parts:
        if isinstance(part, str):
            terms.append(cpp_literal(part))
        elif isinstance(part, Placeholder):
            terms.append(part.name if types[part.name] == 'text' else f'QString::number({part.name})')
        else:
            choice = expression(part.forms['other'], types, alone=False)
            for category in reversed(PLURAL_CATEGORIES[:-1]):
                if category in part.forms:
                    form = expression(part.forms[category], types, alone=False)
                    choice = (f'{category_variable(part.name)} == PluralCategory::{category} '
                              f'? {form} : {choice}')
            terms.append(choice if alone and len(parts) == 1 else f'({choice})')
    if not terms:
        return 'QStringLiteral("")'
    if len(terms) == 1:
        return terms[0]
    joined = ' + '.join(terms)
    return joined if alone else f'QString({joined})'


def declaration(text, qualified=False):
    parameters = ', '.join(f'{PARAMETER_TYPES[kind]} {name}' for name, kind in text.arguments)
    owner = 'TextCatalog::' if qualified else ''
    return f'QString {owner}{text.key}({parameters}) const'


def definition(text, platform):
    types = dict(text.arguments)
    cells = text.platform_cells.get(platform, text.cells)
    body = []
    for name in dict.fromkeys(p.name for parts in cells.values() for p in plurals_used(parts)):
        body.append(f'    const PluralCategory {category_variable(name)} = pluralCategory({name});')
    # Languages that read the same share one return.
    groups = {}
    for language in LANGUAGES:
        groups.setdefault(expression(cells[language], types), []).append(language)
    if len(groups) == 1:
        body.append(f'    return {next(iter(groups))};')
    else:
        body.append('    switch (m_column) {')
        for returned, languages in groups.items():
            body.extend(f'    case Column::{language}:' for language in languages)
            body.append(f'        return {returned};')
        body.append('    }')
        body.append('    Q_UNREACHABLE();')
    return '\n'.join([declaration(text, qualified=True) + ' {'] + body + ['}'])


def write_if_changed(path, content):
    """Leaves an unchanged file alone, so that what includes it is not built again."""
    try:
        with open(path, encoding='utf-8') as existing:
            if existing.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as output:
        output.write(content)


def main(arguments):
    if len(arguments) != 5 or arguments[0] != '--platform' or arguments[1] not in PLATFORMS:
        print('usage: generate_text_catalog.py --platform PLATFORM TABLE TEMPLATE OUTPUT_FOLDER\n'
              f'PLATFORM is the one the desk is built for: {", ".join(PLATFORMS)}', file=sys.stderr)
        return 2
    platform, table, template, output = arguments[1:]
    texts, sections, faults = read_table(table)
    if faults:
        print('\n'.join(faults), file=sys.stderr)
        print(f'{table}: refused; the text catalogue is not generated', file=sys.stderr)
        return 1

    declarations = []
    for index, text in enumerate(texts):
        if index in sections:
            if declarations:
                declarations.append('')
            declarations.append(f'    // {sections[index]}')
        declarations.append(f'    {declaration(text)};')
    with open(template, encoding='utf-8') as source:
        header = source.read()
    if TEMPLATE_MARK not in header:
        print(f'{template}: no line {TEMPLATE_MARK} to put the text functions in', file=sys.stderr)
        return 1
    header = header.replace(TEMPLATE_MARK, '\n'.join(declarations))

    generated_from = (f'// Generated from {os.path.basename(table)} by {os.path.basename(__file__)} '
                      f'as the desk is built for {platform}: edit the table, not this file.\n')
    definitions = '\n\n'.join(definition(text, platform) for text in texts)
    source = (generated_from + '#include "l10n/text_catalog.h"\n\nnamespace brevalo {\n\n'
              + definitions + '\n\n} // namespace brevalo\n')

    os.makedirs(output, exist_ok=True)
    write_if_changed(os.path.join(output, 'text_catalog.h'), generated_from + header)
    write_if_changed(os.path.join(output, 'text_catalog_texts.cpp'), source)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
