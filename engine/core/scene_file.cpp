// Building objects from scene and prefab files (see scene_file.h for the rules).
#include "engine/core/scene_file.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/game_wide_state.h"
#include "engine/core/json_text.h"
#include "engine/core/messages.h"

namespace rf {

namespace {
struct CurrentFiles {
    SceneFiles* set = nullptr;
    std::unique_ptr<SceneFiles> fallback;
    std::function<std::unique_ptr<SceneFiles>()> make;
};
CurrentFiles& Files() {
    static CurrentFiles f;
    return f;
}
RF_GAME_WIDE_STATE("SceneFiles", [] { Files().fallback.reset(); });
}  // namespace

SceneFiles& SceneFiles::Current() {
    CurrentFiles& f = Files();
    if (f.set) return *f.set;
    if (!f.fallback) f.fallback = f.make ? f.make() : std::make_unique<SceneFiles>();
    return *f.fallback;
}

void SceneFiles::SetCurrent(SceneFiles* files) { Files().set = files; }

bool SceneFiles::SetFallback(std::function<std::unique_ptr<SceneFiles>()> make) {
    Files().make = std::move(make);
    return true;
}

namespace {

std::string Escape(const std::string& key) {
    std::string out;
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}

std::string At(const std::string& ptr, const std::string& key) { return ptr + "/" + Escape(key); }
std::string At(const std::string& ptr, std::size_t i) { return ptr + "/" + std::to_string(i); }

SceneObject* ChildNamed(const SceneObject* o, const std::string& name) {
    for (const auto& c : o->Children())
        if (c->Name() == name) return c.get();
    return nullptr;
}

bool SafeFileName(const std::string& file) {
    const std::filesystem::path p(file);
    if (file.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Paths in a file: "." is the prefab root (`self`); the first name is a child of `self`, or
// one of the scene file's top objects; ".." steps up.
SceneObject* ResolvePath(SceneObject* self, const std::vector<SceneObject*>& tops, const std::string& path) {
    if (path.empty() || path == ".") return self;
    SceneObject* cur = nullptr;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (first) {
            if (self) {
                cur = part == "." ? self : part == ".." ? self->ParentObject() : ChildNamed(self, part);
            } else {
                for (SceneObject* t : tops)
                    if (t->Name() == part) {
                        cur = t;
                        break;
                    }
            }
            first = false;
        } else {
            cur = part == ".." ? cur->ParentObject() : ChildNamed(cur, part);
        }
        if (!cur) return nullptr;
        if (slash == std::string::npos) return cur;
        start = slash + 1;
    }
}

}  // namespace

// What paths in one file (or one prefab instance) are relative to.
struct SceneFiles::Scope {
    SceneObject* self = nullptr;
    std::vector<SceneObject*> tops;
    SceneObject* Resolve(const std::string& path) const { return ResolvePath(self, tops, path); }
};

// One field value waiting for the second pass.
struct SceneFiles::Pending {
    std::string file;
    std::string pointer;
    Ref<Component> component;
    std::string field;
    Json value;
    std::shared_ptr<Scope> scope;
};

SceneFiles::SceneFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}

void SceneFiles::SetText(const std::string& file, std::string text) {
    texts_[file] = std::move(text);
    docs_.erase(file);
}

void SceneFiles::Forget() { docs_.clear(); }

const Json* SceneFiles::Read(const std::string& file, SceneFileErrors& errors) {
    if (auto it = docs_.find(file); it != docs_.end()) return &it->second;
    if (!SafeFileName(file)) {
        errors.push_back({file, "", "file names stay inside the data folder (no absolute path, no '..')"});
        return nullptr;
    }
    std::string text;
    if (auto t = texts_.find(file); t != texts_.end()) {
        text = t->second;
    } else {
        std::string error;
        if (!ReadTextFile(dir_ / file, text, error)) {
            errors.push_back({file, "", error});
            return nullptr;
        }
    }
    Json doc;
    if (JsonTextError e; !ParseJsonText(text, doc, e)) {
        errors.push_back({file, "", e.Message()});
        return nullptr;
    }
    if (!doc.is_object()) {
        errors.push_back({file, "", "expected an object with \"objects\" (a scene) or \"root\" (a prefab)"});
        return nullptr;
    }
    return &docs_.emplace(file, std::move(doc)).first->second;
}

bool SceneFiles::LoadTheme(const std::string& file, SceneFileErrors& errors) {
    const std::size_t before = errors.size();
    const Json* doc = Read(file, errors);
    if (!doc) return false;
    for (const auto& [section, entries] : doc->items()) {
        if (section == "referenceSize") {
            Vector2 v;
            if (std::string e = ValueFromJson(entries, v, {}); !e.empty()) errors.push_back({file, At("", section), e});
            continue;
        }
        if (!entries.is_object()) {
            errors.push_back({file, At("", section), "expected an object of keys"});
            continue;
        }
        for (const auto& [key, value] : entries.items()) {
            std::string e;
            if (section == "colors") {
                Color c;
                e = ValueFromJson(value, c, {});
            } else if (section == "fontSizes") {
                int n = 0;
                e = ValueFromJson(value, n, {});
            } else if (!value.is_number()) {
                e = "expected a number";
            }
            if (!e.empty()) errors.push_back({file, At(At("", section), key), e});
        }
    }
    if (errors.size() != before) return false;
    theme_ = *doc;
    return true;
}

bool SceneFiles::Themed(const Json& in, Json& out, std::string& error) const {
    if (in.is_string()) {
        const std::string& s = in.get_ref<const std::string&>();
        if (s.rfind("@@", 0) == 0) {
            out = s.substr(1);
        } else if (!s.empty() && s[0] == '@') {
            const std::string key = s.substr(1);
            // A key the pointer syntax cannot read ("a/~x", "list/01") is as unknown as a
            // missing one: the parser's exception never leaves here.
            bool found = false;
            try {
                const Json::json_pointer ptr("/" + key);
                found = !key.empty() && theme_.contains(ptr);
                if (found) out = theme_.at(ptr);
            } catch (const Json::exception&) {
                found = false;
            }
            if (!found) {
                error = "the theme has no '" + key + "'";
                return false;
            }
        } else {
            out = in;
        }
        return true;
    }
    if (in.is_array()) {
        out = Json::array();
        for (const Json& e : in) {
            Json v;
            if (!Themed(e, v, error)) return false;
            out.push_back(std::move(v));
        }
        return true;
    }
    if (in.is_object()) {
        out = Json::object();
        for (const auto& [k, e] : in.items()) {
            Json v;
            if (!Themed(e, v, error)) return false;
            out[k] = std::move(v);
        }
        return true;
    }
    out = in;
    return true;
}

namespace {

// Sets a transform field at once (pass one): rects and 3D placements hold no references.
void SetNow(const std::string& file, const std::string& ptr, Component& c, const char* field, const Json& value,
            SceneFileErrors& errors) {
    if (std::string e = c.Type().SetField(c, field, value); !e.empty()) errors.push_back({file, ptr, e});
}

}  // namespace

void SceneFiles::QueueObjectKeys(const std::string& file, SceneObject& o, const Json& j, const std::string& ptr,
                                 const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                                 SceneFileErrors& errors) {
    auto themed = [&](const Json& v, const std::string& at, Json& out) {
        std::string e;
        if (Themed(v, out, e)) return true;
        errors.push_back({file, at, e});
        return false;
    };
    if (j.contains("name")) {
        if (j["name"].is_string())
            o.SetName(j["name"].get<std::string>());
        else
            errors.push_back({file, At(ptr, "name"), "expected a text"});
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            o.SetTag(j["tag"].get<std::string>());
        else
            errors.push_back({file, At(ptr, "tag"), "expected a text"});
    }
    if (j.contains("rect")) {
        const Json& r = j["rect"];
        const std::string rp = At(ptr, "rect");
        if (!r.is_object()) {
            errors.push_back({file, rp, "expected an object {anchor, pivot, size, pos} or {\"stretch\": true}"});
        } else if (o.transform()->Type().name != "RectTransform") {
            errors.push_back({file, rp, "only an object made with a rect can take one (this one has a 3D transform)"});
        } else {
            for (const auto& [k, v] : r.items())
                if (k != "anchor" && k != "anchorMin" && k != "anchorMax" && k != "pivot" && k != "size" &&
                    k != "pos" && k != "stretch")
                    errors.push_back({file, At(rp, k), "unknown rect key '" + k + "'"});
            Component& t = *o.transform();
            if (r.contains("stretch")) {
                if (r["stretch"] != true) {
                    errors.push_back({file, At(rp, "stretch"), "expected true"});
                } else {
                    SetNow(file, rp, t, "anchorMin", Json::array({0, 0}), errors);
                    SetNow(file, rp, t, "anchorMax", Json::array({1, 1}), errors);
                    SetNow(file, rp, t, "sizeDelta", Json::array({0, 0}), errors);
                    SetNow(file, rp, t, "anchoredPosition", Json::array({0, 0}), errors);
                }
            }
            // The order a rect is put together in: anchors, pivot, size, then position.
            static const std::pair<const char*, const char*> kOrder[] = {
                {"anchor", "anchorMin"},    {"anchor", "anchorMax"}, {"anchorMin", "anchorMin"},
                {"anchorMax", "anchorMax"}, {"pivot", "pivot"},      {"size", "sizeDelta"},
                {"pos", "anchoredPosition"}};
            for (const auto& [key, field] : kOrder) {
                if (!r.contains(key)) continue;
                Json v;
                if (themed(r[key], At(rp, key), v)) SetNow(file, At(rp, key), t, field, v, errors);
            }
        }
    }
    if (j.contains("transform")) {
        const Json& t = j["transform"];
        const std::string tp = At(ptr, "transform");
        if (!t.is_object()) {
            errors.push_back({file, tp, "expected an object {position, euler, scale}"});
        } else {
            static const std::pair<const char*, const char*> kKeys[] = {
                {"position", "localPosition"}, {"euler", "localEulerAngles"}, {"scale", "localScale"}};
            for (const auto& [k, v] : t.items()) {
                const char* field = nullptr;
                for (const auto& [key, f] : kKeys)
                    if (k == key) field = f;
                if (!field) {
                    errors.push_back({file, At(tp, k), "unknown transform key '" + k + "'"});
                    continue;
                }
                Json val;
                if (themed(v, At(tp, k), val)) SetNow(file, At(tp, k), *o.transform(), field, val, errors);
            }
        }
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            o.SetActive(j["active"].get<bool>());
        else
            errors.push_back({file, At(ptr, "active"), "expected a bool"});
    }
    (void)scope;
    (void)pending;
}

void SceneFiles::QueueComponentFields(const std::string& file, SceneObject& o, const Json& comps,
                                      const std::string& ptr, const std::shared_ptr<Scope>& scope,
                                      std::vector<Pending>& pending, bool add, SceneFileErrors& errors) {
    if (!comps.is_array()) {
        errors.push_back({file, ptr, "expected a list of components [{\"Type\": {fields}}]"});
        return;
    }
    if (comps.size() > kMaxComponentsPerObject) {
        errors.push_back({file, ptr,
                          fmt::format("{} components on one object; an object takes at most {}", comps.size(),
                                      kMaxComponentsPerObject)});
        return;
    }
    for (std::size_t i = 0; i < comps.size(); ++i) {
        const Json& entry = comps[i];
        const std::string cp = At(ptr, i);
        if (!entry.is_object() || entry.size() != 1) {
            errors.push_back({file, cp, "expected one component as {\"Type\": {fields}}"});
            continue;
        }
        const std::string type = entry.begin().key();
        const Json& fields = entry.begin().value();
        const std::string fp = At(cp, type);
        const TypeInfo* info = ComponentTypes::Find(type);
        if (!info) {
            errors.push_back({file, fp, "unknown component '" + type + "'"});
            continue;
        }
        if (!fields.is_object()) {
            errors.push_back({file, fp, "expected an object of field values"});
            continue;
        }
        Component* c = nullptr;
        if (&o.transform()->Type() == info) {
            c = o.transform();
        } else if (!add) {
            for (std::size_t k = 0; Component* each = ComponentAt(&o, k); ++k)
                if (&each->Type() == info) {
                    c = each;
                    break;
                }
        }
        if (!c) {
            if (!info->create) {
                errors.push_back({file, fp, type + " cannot be made from a file"});
                continue;
            }
            std::unique_ptr<Component> made = info->create();
            if (dynamic_cast<Transform*>(made.get())) {
                errors.push_back({file, fp, "an object has one transform: write \"rect\" or \"transform\" instead"});
                continue;
            }
            c = o.AddComponentObject(std::move(made));
        }
        for (const auto& [field, value] : fields.items()) {
            const FieldInfo* f = info->FindField(field);
            if (!f && field == "enabled") {
                // Every component can start disabled, described or not.
                if (value.is_boolean())
                    c->SetEnabled(value.get<bool>());
                else
                    errors.push_back({file, At(fp, field), "expected a bool"});
                continue;
            }
            if (!f) {
                errors.push_back({file, At(fp, field), type + " has no field '" + field + "'"});
                continue;
            }
            if (!f->set) {
                errors.push_back({file, At(fp, field), type + "." + field + " is read-only"});
                continue;
            }
            pending.push_back({file, At(fp, field), c, field, value, scope});
        }
    }
}

std::unique_ptr<SceneObject> SceneFiles::MakeObject(const std::string& file, const Json& j, const std::string& ptr,
                                                    const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                                                    std::vector<std::string>& stack, SceneFileErrors& errors) {
    if (!j.is_object()) {
        errors.push_back({file, ptr, "expected an object"});
        return SceneObject::CreateDetached("Object");
    }
    if (j.contains("prefab")) return MakeInstance(file, j, ptr, scope, pending, stack, errors);
    for (const auto& [k, v] : j.items())
        if (k != "name" && k != "tag" && k != "active" && k != "rect" && k != "transform" && k != "components" &&
            k != "children")
            errors.push_back({file, At(ptr, k), "unknown key '" + k + "'"});
    std::unique_ptr<SceneObject> o;
    if (j.contains("rect")) {
        const TypeInfo* rect = ComponentTypes::Find("RectTransform");
        std::unique_ptr<Component> t = rect && rect->create ? rect->create() : nullptr;
        if (auto* tr = dynamic_cast<Transform*>(t.get())) {
            t.release();
            o = SceneObject::CreateDetachedWith("Object", std::unique_ptr<Transform>(tr));
        }
    }
    if (!o) o = SceneObject::CreateDetached("Object");
    QueueObjectKeys(file, *o, j, ptr, scope, pending, errors);
    if (j.contains("components"))
        QueueComponentFields(file, *o, j["components"], At(ptr, "components"), scope, pending, true, errors);
    AddChildren(file, *o, j, ptr, scope, pending, stack, errors);
    where_[o.get()] = {file, ptr};
    return o;
}

void SceneFiles::CheckNeeds(const SceneObject& o, SceneFileErrors& errors) const {
    const auto at = where_.find(&o);
    for (const auto& c : o.Components())
        for (const ComponentNeed& need : c->Type().needs) {
            std::string missing;
            if (need.kind == ComponentNeed::Kind::Sibling) {
                if (!o.GetComponentByName(need.component)) missing = need.component + " on the same object";
            } else if (need.kind == ComponentNeed::Kind::Child) {
                const SceneObject* below = &o;
                std::size_t start = 0;
                while (below && start <= need.path.size()) {
                    const std::size_t slash = need.path.find('/', start);
                    const std::string name =
                        need.path.substr(start, slash == std::string::npos ? slash : slash - start);
                    const SceneObject* next = nullptr;
                    for (const auto& ch : below->Children())
                        if (ch->Name() == name) {
                            next = ch.get();
                            break;
                        }
                    below = next;
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                if (!below)
                    missing = "a child " + need.path;
                else if (!need.component.empty() && !below->GetComponentByName(need.component))
                    missing = need.component + " on its child " + need.path;
            } else if (const FieldInfo* f = c->Type().FindField(need.path); f && f->get(*c).is_null()) {
                missing = "its " + need.path + " set";
            }
            if (missing.empty() || at == where_.end()) continue;
            errors.push_back({at->second.first, at->second.second, c->Type().name + " needs " + missing});
        }
    for (const auto& ch : o.Children()) CheckNeeds(*ch, errors);
}

void SceneFiles::AddChildren(const std::string& file, SceneObject& o, const Json& j, const std::string& ptr,
                             const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                             std::vector<std::string>& stack, SceneFileErrors& errors) {
    if (!j.contains("children")) return;
    const Json& ch = j["children"];
    if (!ch.is_array()) {
        errors.push_back({file, At(ptr, "children"), "expected a list of objects"});
        return;
    }
    for (std::size_t i = 0; i < ch.size(); ++i)
        SceneObject::Place(MakeObject(file, ch[i], At(At(ptr, "children"), i), scope, pending, stack, errors),
                           o.transform());
}

std::unique_ptr<SceneObject> SceneFiles::MakeInstance(const std::string& file, const Json& j, const std::string& ptr,
                                                      const std::shared_ptr<Scope>& scope,
                                                      std::vector<Pending>& pending, std::vector<std::string>& stack,
                                                      SceneFileErrors& errors) {
    for (const auto& [k, v] : j.items())
        if (k != "prefab" && k != "name" && k != "tag" && k != "active" && k != "rect" && k != "transform" &&
            k != "components" && k != "children" && k != "overrides")
            errors.push_back({file, At(ptr, k), "unknown key '" + k + "' (a prefab instance)"});
    if (!j["prefab"].is_string()) {
        errors.push_back({file, At(ptr, "prefab"), "expected the prefab's file name"});
        return SceneObject::CreateDetached("Object");
    }
    const std::string prefab = j["prefab"].get<std::string>();
    for (const std::string& open : stack) {
        if (open != prefab) continue;
        std::string chain;
        for (const std::string& s : stack) chain += s + " -> ";
        errors.push_back({file, At(ptr, "prefab"), "prefab cycle: " + chain + prefab});
        return SceneObject::CreateDetached("Object");
    }
    const Json* doc = Read(prefab, errors);
    if (!doc) {
        errors.push_back({file, At(ptr, "prefab"), "prefab '" + prefab + "' cannot be read"});
        return SceneObject::CreateDetached("Object");
    }
    if (!doc->contains("root")) {
        errors.push_back({prefab, "", "a prefab file holds one object under \"root\""});
        return SceneObject::CreateDetached("Object");
    }
    auto inner = std::make_shared<Scope>();
    stack.push_back(prefab);
    std::unique_ptr<SceneObject> o = MakeObject(prefab, (*doc)["root"], "/root", inner, pending, stack, errors);
    inner->self = o.get();
    // The instance's own keys and overrides resolve in the including file.
    QueueObjectKeys(file, *o, j, ptr, scope, pending, errors);
    if (j.contains("components"))
        QueueComponentFields(file, *o, j["components"], At(ptr, "components"), scope, pending, false, errors);
    AddChildren(file, *o, j, ptr, scope, pending, stack, errors);
    if (j.contains("overrides")) {
        const Json& ov = j["overrides"];
        const std::string op = At(ptr, "overrides");
        if (!ov.is_object()) {
            errors.push_back({file, op, "expected an object {path: {...}}"});
        } else {
            for (const auto& [path, what] : ov.items()) {
                const std::string pp = At(op, path);
                SceneObject* target = inner->Resolve(path);
                if (!target) {
                    errors.push_back({file, pp, "path '" + path + "' leads nowhere in " + prefab});
                    continue;
                }
                if (!what.is_object()) {
                    errors.push_back({file, pp, "expected an object {active, rect, Type: {fields}}"});
                    continue;
                }
                Json keys = Json::object(), comps = Json::array();
                for (const auto& [k, v] : what.items()) {
                    if (k == "name" || k == "tag" || k == "active" || k == "rect" || k == "transform")
                        keys[k] = v;
                    else
                        comps.push_back(Json{{k, v}});
                }
                QueueObjectKeys(file, *target, keys, pp, scope, pending, errors);
                // Each component override names a component the object already has.
                for (std::size_t i = 0; i < comps.size(); ++i) {
                    const std::string type = comps[i].begin().key();
                    const TypeInfo* info = ComponentTypes::Find(type);
                    bool has = info && &target->transform()->Type() == info;
                    for (std::size_t k = 0; info && !has && ComponentAt(target, k); ++k)
                        has = &ComponentAt(target, k)->Type() == info;
                    if (info && !has) {
                        errors.push_back({file, At(pp, type), "object at '" + path + "' has no " + type});
                        continue;
                    }
                    std::vector<Pending> mine;
                    QueueComponentFields(file, *target, Json::array({comps[i]}), pp, scope, mine, false, errors);
                    // Pointers name the override itself, not a list position that is not in the file.
                    for (Pending& p : mine) {
                        p.pointer = At(At(pp, type), p.field);
                        pending.push_back(std::move(p));
                    }
                }
            }
        }
    }
    stack.pop_back();
    return o;
}

void SceneFiles::Apply(std::vector<Pending>& pending, SceneFileErrors& errors) {
    for (Pending& p : pending) {
        Component* c = p.component.Get();
        if (!c) continue;
        Json value;
        std::string error;
        if (!Themed(p.value, value, error)) {
            errors.push_back({p.file, p.pointer, error});
            continue;
        }
        if (value.is_string()) {
            if (const FieldInfo* f = c->Type().FindField(p.field); f && f->shown) value = Tr(value.get<std::string>());
        }
        FieldContext ctx;
        const std::shared_ptr<Scope> scope = p.scope;
        ctx.resolve = [scope](const std::string& path) { return scope->Resolve(path); };
        ctx.prefab = [this, &errors](const std::string& file, std::string& err) -> SceneObject* {
            const std::size_t before = errors.size();
            SceneObject* t = Template(file, errors);
            if (!t) err = "prefab '" + file + "' cannot be made" + (errors.size() > before ? "" : " (see above)");
            return t;
        };
        if (std::string e = c->Type().SetField(*c, p.field, value, ctx); !e.empty())
            errors.push_back({p.file, p.pointer, e});
    }
}

SceneBuild SceneFiles::Build(const std::string& file, SceneFileErrors& errors, std::vector<SceneObject*> outside) {
    ++building_;
    struct Done {
        SceneFiles& files;
        ~Done() {
            if (--files.building_ == 0) files.where_.clear();
        }
    } done{*this};
    SceneBuild out;
    const Json* doc = Read(file, errors);
    if (!doc) return out;
    std::vector<Pending> pending;
    std::vector<std::string> stack{file};
    if (doc->contains("root")) {
        auto scope = std::make_shared<Scope>();
        out.roots_.push_back(MakeObject(file, (*doc)["root"], "/root", scope, pending, stack, errors));
        scope->self = out.roots_.back().get();
    } else if (doc->contains("objects") && (*doc)["objects"].is_array()) {
        auto scope = std::make_shared<Scope>();
        const Json& objs = (*doc)["objects"];
        for (std::size_t i = 0; i < objs.size(); ++i) {
            out.roots_.push_back(MakeObject(file, objs[i], At("/objects", i), scope, pending, stack, errors));
            scope->tops.push_back(out.roots_.back().get());
        }
        for (SceneObject* o : outside)
            if (o) scope->tops.push_back(o);
    } else {
        errors.push_back({file, "", "expected \"objects\" (a list: a scene) or \"root\" (an object: a prefab)"});
        return out;
    }
    for (const auto& [k, v] : doc->items())
        if (k != "objects" && k != "root" && k != "about")
            errors.push_back({file, At("", k), "unknown key '" + k + "'"});
    Apply(pending, errors);
    for (const auto& r : out.roots_) CheckNeeds(*r, errors);
    return out;
}

std::unique_ptr<SceneObject> SceneFiles::BuildPrefab(const std::string& file, SceneFileErrors& errors) {
    SceneBuild b = Build(file, errors);
    if (b.roots_.size() != 1) return nullptr;
    return std::move(b.roots_.front());
}

SceneObject* SceneFiles::Template(const std::string& file, SceneFileErrors& errors) {
    if (store_.find) {
        if (SceneObject* t = store_.find(file)) return t;
    } else if (auto it = ownTemplates_.find(file); it != ownTemplates_.end()) {
        return it->second.get();
    }
    static thread_local std::vector<std::string> making;
    for (const std::string& m : making)
        if (m == file) {
            errors.push_back({file, "", "prefab cycle: the template refers to itself"});
            return nullptr;
        }
    making.push_back(file);
    std::unique_ptr<SceneObject> t = BuildPrefab(file, errors);
    making.pop_back();
    if (!t) return nullptr;
    if (store_.keep) return store_.keep(file, std::move(t));
    return (ownTemplates_[file] = std::move(t)).get();
}

void SceneFiles::Check(const std::string& file, SceneFileErrors& errors) { Build(file, errors); }

SceneObject* SceneBuild::Find(const std::string& path) const {
    std::vector<SceneObject*> tops = placed_;
    if (tops.empty())
        for (const auto& r : roots_) tops.push_back(r.get());
    return path.empty() || path == "." ? nullptr : ResolvePath(nullptr, tops, path);
}

std::vector<SceneObject*> SceneBuild::Place(Transform* parent) {
    for (auto& r : roots_) placed_.push_back(SceneObject::Place(std::move(r), parent));
    roots_.clear();
    return placed_;
}

}  // namespace rf
