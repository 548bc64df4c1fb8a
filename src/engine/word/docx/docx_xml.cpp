#include "engine/word/docx/docx_xml.h"

#include "common/qm_error.h"

#include <QByteArrayView>

#include <cstring>
#include <map>
#include <optional>
#include <vector>
#include <string>

namespace docx {

namespace {

// The prefixes the engine names elements and attributes with, by namespace.
struct KnownNamespace {
    const char *prefix;
    const char *uri;
};
const KnownNamespace kKnownNamespaces[] = {
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"v", "urn:schemas-microsoft-com:vml"},
    {"o", "urn:schemas-microsoft-com:office:office"},
    {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"w10", "urn:schemas-microsoft-com:office:word"},
    {"w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
    {"w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
    {"wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
};

const char *knownPrefixOf(const std::string &uri)
{
    for (const KnownNamespace &ns : kKnownNamespaces) {
        if (uri == ns.uri)
            return ns.prefix;
    }
    return nullptr;
}

bool isKnownPrefix(const std::string &prefix)
{
    for (const KnownNamespace &ns : kKnownNamespaces) {
        if (prefix == ns.prefix)
            return true;
    }
    return false;
}

// The prefix declared by an xmlns attribute ("" for the default namespace),
// or nothing when the attribute declares none.
std::optional<std::string> declaredPrefix(const char *attributeName)
{
    if (!std::strcmp(attributeName, "xmlns"))
        return std::string();
    if (!std::strncmp(attributeName, "xmlns:", 6))
        return std::string(attributeName + 6);
    return std::nullopt;
}

// Whether every namespace the engine knows is already bound to its own
// prefix, and no known prefix names another namespace.
// Whether the namespaces `e` declares keep their usual prefixes.
bool declaresCanonicalPrefixes(pugi::xml_node e)
{
    for (pugi::xml_attribute a : e.attributes()) {
        const auto prefix = declaredPrefix(a.name());
        if (!prefix)
            continue;
        const char *known = knownPrefixOf(a.value());
        if (known ? *prefix != known : isKnownPrefix(*prefix))
            return false;
    }
    return true;
}

// Renames elements and attributes so that each known namespace carries the
// prefix the engine looks for (a document may bind WordprocessingML to
// "ns0" or make it the default namespace). The known namespaces are then
// declared once on the root; other declarations stay where they were, a
// foreign namespace that used a known prefix getting a fresh one.
class PrefixNormalizer {
public:
    void run(pugi::xml_node root)
    {
        walk(root);
        for (const auto &[prefix, uri] : used_)
            root.prepend_attribute(("xmlns:" + prefix).c_str()) = uri.c_str();
    }

private:
    // In-scope prefix -> the prefix it is written with now.
    using Scope = std::map<std::string, std::string>;

    std::string renamed(const std::string &prefix, const std::string &uri)
    {
        if (const char *known = knownPrefixOf(uri)) {
            used_.emplace(known, uri);
            return known;
        }
        if (!isKnownPrefix(prefix))
            return prefix;
        std::string fresh = "ns_" + prefix;
        while (isKnownPrefix(fresh))
            fresh += '_';
        return fresh;
    }

    static std::string mapName(const char *name, const Scope &scope, bool element)
    {
        const char *colon = std::strchr(name, ':');
        if (!colon)
            return element ? mapped(scope, "", name) : std::string(name);
        return mapped(scope, std::string(name, colon), colon + 1);
    }

    static std::string mapped(const Scope &scope, const std::string &prefix, const char *local)
    {
        const auto hit = scope.find(prefix);
        if (hit == scope.end() || hit->second.empty())
            return prefix.empty() ? std::string(local) : prefix + ':' + local;
        return hit->second + ':' + local;
    }

    // A whitespace-separated list of prefixes (mc:Ignorable and the like).
    static std::string mapPrefixList(const char *value, const Scope &scope)
    {
        std::string out;
        const std::string list(value);
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t end = std::min(list.find_first_of(" \t\r\n", at), list.size());
            if (end > at) {
                const std::string prefix = list.substr(at, end - at);
                const auto hit = scope.find(prefix);
                if (!out.empty())
                    out += ' ';
                out += hit != scope.end() && !hit->second.empty() ? hit->second : prefix;
            }
            at = end + 1;
        }
        return out;
    }

    void walk(pugi::xml_node root)
    {
        // Elements that declare namespaces open a scope of their own; the
        // walk is iterative, so deep nesting cannot exhaust the stack.
        std::vector<Scope> scopes{{{"xml", "xml"}}};
        std::vector<std::pair<pugi::xml_node, std::size_t>> pending{{root, 0}};
        while (!pending.empty()) {
            auto [e, scopeIndex] = pending.back();
            pending.pop_back();
            if (declares(e)) {
                scopes.push_back(scopes[scopeIndex]);
                scopeIndex = scopes.size() - 1;
                declare(e, scopes.back());
            }
            rename(e, scopes[scopeIndex]);
            for (pugi::xml_node c = e.last_child(); c; c = c.previous_sibling()) {
                if (c.type() == pugi::node_element)
                    pending.push_back({c, scopeIndex});
            }
        }
    }

    static bool declares(pugi::xml_node e)
    {
        for (pugi::xml_attribute a : e.attributes()) {
            if (declaredPrefix(a.name()))
                return true;
        }
        return false;
    }

    void declare(pugi::xml_node e, Scope &scope)
    {
        std::vector<pugi::xml_attribute> declarations;
        for (pugi::xml_attribute a : e.attributes()) {
            const auto prefix = declaredPrefix(a.name());
            if (!prefix)
                continue;
            const std::string to = renamed(*prefix, a.value());
            // A known namespace as the default one: its elements get the
            // prefix; an unknown default namespace stays as it is.
            scope[*prefix] = prefix->empty() && !knownPrefixOf(a.value()) ? std::string() : to;
            declarations.push_back(a);
        }
        for (pugi::xml_attribute a : declarations) {
            const std::string prefix = *declaredPrefix(a.name());
            if (knownPrefixOf(a.value()))
                e.remove_attribute(a);
            else if (!prefix.empty())
                a.set_name(("xmlns:" + scope[prefix]).c_str());
        }
    }

    static void rename(pugi::xml_node e, const Scope &scope)
    {
        e.set_name(mapName(e.name(), scope, true).c_str());
        for (pugi::xml_attribute a : e.attributes()) {
            if (declaredPrefix(a.name()))
                continue;
            const std::string name = mapName(a.name(), scope, false);
            a.set_name(name.c_str());
            if (name == "mc:Ignorable" || name == "mc:ProcessContent" || name == "mc:MustUnderstand"
                || name == "mc:PreserveElements" || name == "mc:PreserveAttributes"
                || (name == "Requires" && !std::strcmp(e.name(), "mc:Choice")))
                a.set_value(mapPrefixList(a.value(), scope).c_str());
        }
    }

    std::map<std::string, std::string> used_;  // prefix -> namespace
};

const char *const kHighlightNames[] = {
    "none",     "black",    "blue",      "cyan",        "green",   "magenta",
    "red",      "yellow",   "white",     "darkBlue",    "darkCyan", "darkGreen",
    "darkMagenta", "darkRed", "darkYellow", "darkGray", "lightGray",
};

bool isUtf8(const char *text)
{
    return QByteArrayView(text).isValidUtf8();
}

bool holdsOnlyUtf8(pugi::xml_node node)
{
    if (!isUtf8(node.name()) || !isUtf8(node.value()))
        return false;
    for (pugi::xml_attribute a : node.attributes()) {
        if (!isUtf8(a.name()) || !isUtf8(a.value()))
            return false;
    }
    return true;
}

// Visits every node in document order without recursion, refusing a part
// that nests too deeply or, with `checkText`, holds bytes that are not UTF-8
// (pugixml keeps such bytes as they are, and a character reference to a
// surrogate becomes one). Returns whether every known namespace has its
// usual prefix.
bool checkTree(const pugi::xml_document &doc, const QString &file, const QString &part, bool checkText)
{
    bool canonical = true;
    const auto refuse = [&](const QString &reason) {
        throw QmError(QStringLiteral("Cannot open \"%1\": %2 %3.").arg(file, part, reason));
    };
    int depth = 1;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (checkText && !holdsOnlyUtf8(node))
            refuse(QStringLiteral("holds text that is not valid UTF-8"));
        if (canonical && node.type() == pugi::node_element)
            canonical = declaresCanonicalPrefixes(node);
        if (const pugi::xml_node child = node.first_child()) {
            if (++depth > kMaxNesting)
                refuse(QStringLiteral("nests its elements more than %1 levels deep").arg(kMaxNesting));
            node = child;
            continue;
        }
        while (node && !node.next_sibling() && node.parent() != doc) {
            node = node.parent();
            --depth;
        }
        node = node.next_sibling();
    }
    return canonical;
}

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

int highlightIndex(const QByteArray &name)
{
    for (int i = 0; i < 17; ++i) {
        if (name == kHighlightNames[i])
            return i;
    }
    return -1;
}

const char *highlightName(int index)
{
    return index >= 1 && index <= 16 ? kHighlightNames[index] : kHighlightNames[0];
}

QString parse(pugi::xml_document &doc, const QByteArray &bytes, const QString &file,
              const QString &part)
{
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (result) {
        // Text read from bytes that are all UTF-8, with no character
        // reference, is UTF-8 too: checked once here rather than per node.
        const bool clean = QByteArrayView(bytes).isValidUtf8()
            && !memmem(bytes.constData(), size_t(bytes.size()), "&#", 2);
        const bool canonical = checkTree(doc, file, part, !clean);
        const pugi::xml_node root = doc.document_element();
        if (root && !canonical)
            PrefixNormalizer().run(root);
        return {};
    }
    return QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
}

QByteArray serialize(const pugi::xml_document &doc, qsizetype sizeHint)
{
    ByteWriter writer;
    writer.out.reserve(sizeHint);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

pugi::xml_node ancestor(pugi::xml_node node, const char *name)
{
    for (; node; node = node.parent()) {
        if (std::strcmp(node.name(), name) == 0)
            return node;
    }
    return {};
}

} // namespace docx
