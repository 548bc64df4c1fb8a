#include "engine/word/docx/docx_document.h"

#include "common/qm_error.h"
#include "engine/word/docx/docx_package.h"
#include "engine/word/docx/docx_rtf_writer.h"
#include "engine/word/docx/docx_story.h"
#include "engine/word/docx/docx_styles.h"
#include "engine/word/docx/docx_xml.h"
#include "engine/word/docx/story_walker.h"

#include <cstring>

namespace {

bool isElement(pugi::xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

// The elements named `name` under `root` in document order, not looking
// inside the elements found nor inside any named `skip`, nor inside run
// properties and run text, which hold neither sections nor text boxes.
std::vector<pugi::xml_node> outermost(pugi::xml_node root, const char *name, const char *skip = "")
{
    std::vector<pugi::xml_node> found;
    std::vector<pugi::xml_node> stack;
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling())
        stack.push_back(c);
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        if (n.type() != pugi::node_element || isElement(n, skip) || isElement(n, "w:rPr") || isElement(n, "w:t"))
            continue;
        if (isElement(n, name)) {
            found.push_back(n);
            continue;
        }
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            stack.push_back(c);
    }
    return found;
}

// The copy of a text box that an older reader shows instead (the VML of
// mc:Fallback), or null when the box has none.
pugi::xml_node fallbackOf(pugi::xml_node box)
{
    pugi::xml_node choice = box.parent();
    while (choice && !isElement(choice, "mc:Choice"))
        choice = choice.parent();
    if (!choice)
        return {};
    const std::vector<pugi::xml_node> chosen = outermost(choice, "w:txbxContent");
    const std::vector<pugi::xml_node> copies
        = outermost(choice.parent().child("mc:Fallback"), "w:txbxContent");
    for (size_t i = 0; i < chosen.size() && i < copies.size(); ++i) {
        if (chosen[i] == box)
            return copies[i];
    }
    return {};
}

// The type of a header or footer reference; none is the default.
const char *referenceType(pugi::xml_node ref)
{
    const char *type = ref.attribute("w:type").value();
    return *type ? type : "default";
}

// The pages the part of `ref`, one of the section's `reference` elements,
// shows on. A first-page part shows only in a section with a title page;
// one that the section also names for other pages is called by those.
const char *shownOn(pugi::xml_node sectPr, const char *reference, pugi::xml_node ref)
{
    const char *type = referenceType(ref);
    const pugi::xml_node titlePg = sectPr.child("w:titlePg");
    if (std::strcmp(type, "first") != 0 || (titlePg && docx::onOff(titlePg)))
        return type;
    for (pugi::xml_node other = sectPr.child(reference); other; other = other.next_sibling(reference)) {
        if (!std::strcmp(other.attribute("r:id").value(), ref.attribute("r:id").value())
            && std::strcmp(referenceType(other), "first") != 0) {
            type = referenceType(other);
            if (!std::strcmp(type, "default"))
                break;
        }
    }
    return type;
}

LabelStory::Pages pagesOf(const char *type, bool sectionHasEven)
{
    if (!std::strcmp(type, "first"))
        return LabelStory::Pages::First;
    if (!std::strcmp(type, "even"))
        return LabelStory::Pages::Even;
    return sectionHasEven ? LabelStory::Pages::Odd : LabelStory::Pages::All;
}

} // namespace

DocxDocument::DocxDocument(std::shared_ptr<const DocxPackage> package)
    : package_(std::move(package)),
      relationships_(std::make_shared<const Relationships>(package_->documentRelationships())),
      styles_(std::make_unique<DocxStyles>())
{
    styles_->load(*package_);
    mainPartSize_ = parsePart(xml_, package_->mainPart());
    addStories();
}

// The copy has the stories `other` has, found where `other` found them
// rather than by searching its XML again; those of an unedited `other`
// share its text and search index.
DocxDocument::DocxDocument(const DocxDocument &other)
    : StoryDocument(), package_(other.package_), relationships_(other.relationships_),
      styles_(std::make_unique<DocxStyles>(*other.styles_))
{
    xml_.reset(other.xml_);
    mainPartSize_ = other.mainPartSize_;
    body_ = xml_.document_element().child("w:body");
    main_ = std::make_unique<DocxStory>(body_, *styles_, package_->path(), *other.main_);
    for (const auto &given : other.parts_) {
        auto part = std::make_unique<Part>();
        part->name = given->name;
        part->xml.reset(given->xml);
        part->edited = given->edited;
        part->kind = given->kind;
        part->textBoxes = given->textBoxes;
        addPart(std::move(part), given->story);
    }
    addTextBoxes(&other);
}

DocxDocument::~DocxDocument() = default;

std::unique_ptr<DocxDocument> DocxDocument::open(const QString &path, const QString &shownAs)
{
    return std::unique_ptr<DocxDocument>(new DocxDocument(DocxPackage::load(path, shownAs)));
}

std::unique_ptr<DocxDocument> DocxDocument::createBlank()
{
    return std::unique_ptr<DocxDocument>(new DocxDocument(DocxPackage::blank()));
}

qsizetype DocxDocument::parsePart(pugi::xml_document &xml, const QString &name) const
{
    const QByteArray bytes = package_->read(name).value_or(QByteArray());
    const QString error = docx::parse(xml, bytes, package_->path(), name);
    if (!error.isEmpty())
        throw QmError(QStringLiteral("Cannot open \"%1\": %2 is not well-formed XML (%3).")
                          .arg(package_->path(), name, error));
    // The part is written back as UTF-8 whatever it was read in.
    if (pugi::xml_attribute encoding = xml.first_child().attribute("encoding")) {
        if (QByteArray(encoding.value()).toUpper() != "UTF-8")
            encoding = "UTF-8";
    }
    return bytes.size();
}

void DocxDocument::addStories()
{
    pugi::xml_node root = xml_.document_element();
    if (!isElement(root, "w:document")) {
        throw QmError(QStringLiteral("Cannot open \"%1\": %2 is not a WordprocessingML document.")
                          .arg(package_->path(), package_->mainPart()));
    }
    body_ = root.child("w:body");
    if (!body_)
        body_ = root.append_child("w:body");
    main_ = std::make_unique<DocxStory>(body_, *styles_, package_->path());

    // The main part's relationships as read once, so that a copy reads
    // nothing from the package.
    const auto part = [&](const QString &kind) {
        for (const DocxPackage::Relationship &rel : *relationships_) {
            if (!rel.external && rel.type.endsWith(QLatin1Char('/') + kind))
                return rel.target;
        }
        return QString();
    };
    addHeadersAndFooters();
    addPartStory(part(QStringLiteral("footnotes")), "w:footnotes", {LabelStory::Kind::Footnotes});
    addPartStory(part(QStringLiteral("endnotes")), "w:endnotes", {LabelStory::Kind::Endnotes});
    addTextBoxes();
}

// Headers and footers section by section, each part once, where it is first
// referred to: headers for the first, odd and even pages, then footers.
void DocxDocument::addHeadersAndFooters()
{
    const auto target = [&](const char *id) {
        for (const DocxPackage::Relationship &r : *relationships_) {
            if (!r.external && r.id == QString::fromUtf8(id))
                return r.target;
        }
        return QString();
    };
    int section = 0;
    for (pugi::xml_node sectPr : outermost(body_, "w:sectPr", "w:sectPrChange")) {
        ++section;
        for (const auto &[reference, kind] : {std::pair{"w:headerReference", LabelStory::Kind::Header},
                                              std::pair{"w:footerReference", LabelStory::Kind::Footer}}) {
            bool hasEven = false;
            for (pugi::xml_node ref = sectPr.child(reference); ref; ref = ref.next_sibling(reference))
                hasEven = hasEven || !std::strcmp(referenceType(ref), "even");
            for (const char *type : {"first", "default", "even"}) {
                for (pugi::xml_node ref = sectPr.child(reference); ref; ref = ref.next_sibling(reference)) {
                    if (std::strcmp(referenceType(ref), type) != 0)
                        continue;
                    addPartStory(target(ref.attribute("r:id").value()),
                                 kind == LabelStory::Kind::Header ? "w:hdr" : "w:ftr",
                                 {kind, section, pagesOf(shownOn(sectPr, reference, ref), hasEven)});
                }
            }
        }
    }
}

void DocxDocument::addPartStory(const QString &name, const char *rootName, LabelStory kind)
{
    if (name.isEmpty() || !package_->contains(name))
        return;
    for (const auto &part : parts_) {
        if (part->name == name)
            return;
    }
    auto part = std::make_unique<Part>();
    part->name = name;
    parsePart(part->xml, name);
    if (!isElement(part->xml.document_element(), rootName))
        return;
    part->kind = kind;
    addPart(std::move(part), nullptr);
}

void DocxDocument::addPart(std::unique_ptr<Part> part, const DocxStory *twin)
{
    const pugi::xml_node root = part->xml.document_element();
    auto text = twin ? std::make_unique<DocxStory>(root, *styles_, package_->path(), *twin)
                     : std::make_unique<DocxStory>(root, *styles_, package_->path());
    Part *written = part.get();
    text->setOnEdit([written] { written->edited = true; });
    part->story = addStory(part->kind, std::move(text));
    parts_.push_back(std::move(part));
}

// The text boxes of the main part in document order, then those of the
// other parts (headers and footers, notes) in the order of their stories; the
// fallback copy of each is rewritten from it after every edit, and a part
// other than the main one is written back once edited.
void DocxDocument::addTextBoxes(const DocxDocument *other)
{
    struct Root {
        pugi::xml_node node;
        Part *part;
        int *boxes;
        int boxesOfOther;
    };
    std::vector<Root> roots{{body_, nullptr, &mainTextBoxes_, other ? other->mainTextBoxes_ : -1}};
    for (const auto &part : parts_)
        roots.push_back({part->xml.document_element(), part.get(), &part->textBoxes, other ? part->textBoxes : -1});
    int number = 0;
    size_t twins = 0;   // other's stories before the next text box's twin
    for (const Root &root : roots) {
        if (root.boxesOfOther == 0)
            continue;
        *root.boxes = 0;
        for (pugi::xml_node box : outermost(root.node, "w:txbxContent", "mc:Fallback")) {
            ++*root.boxes;
            const LabelStory kind{LabelStory::Kind::TextBox, ++number};
            const DocxStory *twin = nullptr;
            while (other && twins < other->stories_.size()
                   && (other->stories_[twins].kind.kind != LabelStory::Kind::TextBox
                       || other->stories_[twins].kind.number < kind.number))
                ++twins;
            if (other && twins < other->stories_.size() && other->stories_[twins].kind == kind)
                twin = other->stories_[twins].text.get();
            auto text = twin ? std::make_unique<DocxStory>(box, *styles_, package_->path(), *twin)
                             : std::make_unique<DocxStory>(box, *styles_, package_->path());
            text->setOnEdit([box, copy = fallbackOf(box), written = root.part]() mutable {
                if (written)
                    written->edited = true;
                if (!copy)
                    return;
                while (copy.first_child())
                    copy.remove_child(copy.first_child());
                for (pugi::xml_node c = box.first_child(); c; c = c.next_sibling())
                    copy.append_copy(c);
            });
            addStory(kind, std::move(text));
        }
    }
}

const DocxStory *DocxDocument::addStory(LabelStory kind, std::unique_ptr<DocxStory> text)
{
    if (text->length() == 0)
        return nullptr;
    stories_.push_back({kind, std::move(text)});
    return stories_.back().text.get();
}

QString DocxDocument::path() const
{
    return package_->path();
}

QString DocxDocument::text() const { return main_->text(); }

int DocxDocument::length() const { return main_->length(); }

CharFormat DocxDocument::formatAt(int pos) const { return main_->formatAt(pos); }

void DocxDocument::setFormat(int start, int end, const FormatChange &change)
{
    main_->setFormat(start, end, change);
}

void DocxDocument::replace(int start, int end, const QString &value)
{
    main_->replace(start, end, value);
}

int DocxDocument::find(const QString &needle, int from, int to) const
{
    return main_->find(needle, from, to);
}

int DocxDocument::storyCount() const
{
    return 1 + int(stories_.size());
}

LabelStory DocxDocument::storyKind(int index) const
{
    if (index == 0)
        return {};
    return stories_.at(size_t(index - 1)).kind;
}

StoryText &DocxDocument::story(int index)
{
    if (index == 0)
        return *this;
    if (index < 0 || index > int(stories_.size()))
        throw QmError(QStringLiteral("The document has no story %1.").arg(index));
    return *stories_[size_t(index - 1)].text;
}

QByteArray DocxDocument::documentXml() const
{
    // Values are mostly about as long as their tags: a little room to grow.
    return docx::serialize(xml_, mainPartSize_ + mainPartSize_ / 16);
}

std::map<QString, QByteArray> DocxDocument::currentParts() const
{
    std::map<QString, QByteArray> parts{{package_->mainPart(), documentXml()}};
    for (const auto &part : parts_) {
        if (part->edited)
            parts[part->name] = docx::serialize(part->xml);
    }
    return parts;
}

QByteArray DocxDocument::fileBytes(const QString &path) const
{
    return package_->assemble(currentParts(), path);
}

void DocxDocument::save(const QString &path) const
{
    package_->write(path, currentParts());
}

void DocxDocument::saveAsRtf(const QString &path) const
{
    writeDocxAsRtf(body_, *styles_, *package_, path);
}

std::unique_ptr<StoryDocument> DocxDocument::clone() const
{
    return std::unique_ptr<StoryDocument>(new DocxDocument(*this));
}
