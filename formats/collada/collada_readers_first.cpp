// Readers of accessors, assets, material bindings, cameras, effect parameters, colour and float
// terms, shading, contributors, effects and their extras, float arrays and geometries.
#include "formats/collada/collada_dom.h"
#include "formats/collada/collada_numbers.h"
#include "formats/collada/collada_readers.h"

#include "engine/scene/records/material_record.h"

namespace {

// Visits the attributes and keeps nothing.
void VisitAttributes(IXMLDOMNodePtr& node) {
    ForEachAttribute(node, [](const ColladaAttribute&) {});
}

} // namespace

// Returns true whatever it finds: an attribute that is absent leaves its field as the record had
// it. ReadSource calls this for an accessor inside technique_common; a second accessor in the same
// source would overwrite the numbers but add its params to those already listed.
bool ReadAccessor(IXMLDOMNodePtr& node, ColladaAccessor& accessor) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("count"))
            accessor.count = ReadIntValue(a.Value());
        else if (a.Is("source"))
            accessor.source = a.Value();
        else if (a.Is("stride"))
            accessor.stride = ReadIntValue(a.Value());
        else if (a.Is("offset"))
            accessor.offset = ReadIntValue(a.Value());
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        // One entry per param element, in document order, even when the param has no name, so an
        // index into params stays the position of the component within a stride. The new entry is
        // filled in place and its reference is not used after ReadParam returns, so later growth
        // of the vector does no harm.
        if (name == "param") ReadParam(child, accessor.params.emplace_back());
    });
    return true;
}

// Contributors add up, one record per element, while the single-valued fields are overwritten when
// their element occurs again. Elements that are absent leave the defaults of the record.
bool ReadAsset(IXMLDOMNodePtr& node, ColladaAsset& asset) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "contributor") {
            ReadContributor(child, asset.contributors.emplace_back());
        } else if (name == "created") {
            asset.created = ElementText(child);
        } else if (name == "modified") {
            asset.modified = ElementText(child);
        } else if (name == "unit") {
            ForEachAttribute(child, [&](const ColladaAttribute& a) {
                // The unit is carried by attributes, not by text: name="centimeter" meter="0.01"
                // stores "centimeter" and hands "0.01" to ReadUnitMeter.
                if (a.Is("name"))
                    asset.unitName = a.Value();
                else if (a.Is("meter"))
                    asset.unitMeter = ReadUnitMeter(a.Value());
            });
        } else if (name == "up_axis") {
            const std::string axis = ElementText(child);
            // Only the exact texts X_UP and Y_UP select those axes; anything else, an empty
            // element included, becomes kColladaZUp. Without an up_axis element this line does not
            // run and upAxis keeps its earlier value.
            asset.upAxis = axis == "X_UP" ? kColladaXUp : axis == "Y_UP" ? kColladaYUp : kColladaZUp;
        } else if (name == "keywords") {
            asset.keywords = ElementText(child);
        } else if (name == "revision") {
            asset.revision = ElementText(child);
        } else if (name == "subject") {
            asset.subject = ElementText(child);
        } else if (name == "title") {
            asset.title = ElementText(child);
        }
    });
    return true;
}

// Appends to the caller's list without clearing it, so several technique_common elements add up.
// ReadInstanceGeometry passes the list of its own instance, which keeps the bindings separate for
// each placed geometry.
bool ReadBindMaterial(IXMLDOMNodePtr& node, std::vector<ColladaInstanceMaterial>& list) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (!(name == "technique_common")) return;
        ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& binding) {
            if (inner == "instance_material") ReadInstanceMaterial(binding, list.emplace_back());
        });
    });
    return true;
}

// Ties a name used by the effect to a vertex input of the mesh: semantic="UVSET0"
// input_semantic="TEXCOORD" input_set="0" says that texture coordinates called UVSET0 come from
// TEXCOORD set 0.
bool ReadBindVertexInput(IXMLDOMNodePtr& node, ColladaBindVertexInput& binding) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("semantic"))
            binding.semantic = a.Value();
        else if (a.Is("input_semantic"))
            binding.inputSemantic = a.Value();
        else if (a.Is("input_set"))
            binding.inputSet = ReadIntValue(a.Value());
    });
    return true;
}

bool ReadCamera(IXMLDOMNodePtr& node) {
    VisitAttributes(node); // id and name are recognised; nothing of a camera is kept
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "optics") ReadOptics(child);
    });
    return true;
}

// One record serves both kinds of parameter: sampler2D fills the sampler fields and surface fills
// the surface fields, and the other group stays at its defaults. In COLLADA a texture is found by
// following sids: the sampler's source names the sid of a surface parameter, whose init_from names
// an image.
bool ReadNewParam(IXMLDOMNodePtr& node, ColladaNewParam& p) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("sid")) p.sid = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "sampler2D") {
            ForEachChildElement(child, [&](const ColladaName& setting, IXMLDOMNodePtr& s) {
                if (setting == "source") {
                    ReadTextChildren(s, p.samplerSource);
                } else if (setting == "wrap_s") {
                    p.wrapS = ElementText(s);
                } else if (setting == "wrap_t") {
                    p.wrapT = ElementText(s);
                } else if (setting == "minfilter") {
                    p.minFilter = ElementText(s);
                } else if (setting == "magfilter") {
                    p.magFilter = ElementText(s);
                } else if (setting == "mipfilter") {
                    p.mipFilter = ElementText(s);
                } else if (setting == "border_color") {
                    D3DCOLORVALUE color{};
                    // The stored colour is unpacked first, so a component that ParseColor4 does
                    // not write keeps its earlier value when the four floats are packed again
                    // below. The array is in the order r, g, b, a, as COLLADA writes colours; keep
                    // that order in both conversions.
                    ArgbToColorValue(p.borderColor, &color);
                    float c[4] = {color.r, color.g, color.b, color.a};
                    ParseColor4(ElementText(s), c);
                    p.borderColor = ColorValueToArgb(D3DCOLORVALUE{c[0], c[1], c[2], c[3]});
                }
            });
        } else if (name == "surface") {
            ForEachAttribute(child, [&](const ColladaAttribute& a) {
                if (a.Is("type")) p.surfaceType = a.Value();
            });
            ForEachChildElement(child, [&](const ColladaName& setting, IXMLDOMNodePtr& s) {
                if (setting == "init_from") ReadTextChildren(s, p.surfaceInitFrom);
                // "format" is recognised and nothing is stored
            });
        }
    });
    return true;
}

// The kind follows the last color or texture child; with neither, the term stays as it was.
// ReadShading sets readOpaque for the transparent term only, the one on which COLLADA defines the
// opaque attribute.
bool ReadColorOrTexture(bool readOpaque, IXMLDOMNodePtr& node, ColladaColorOrTexture& term) {
    if (readOpaque) {
        ForEachAttribute(node, [&](const ColladaAttribute& a) {
            if (a.Is("opaque")) term.opaque = a.Value();
        });
    }
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "color") {
            term.kind = kColladaColorTerm;
            ForEachAttribute(child, [&](const ColladaAttribute& a) {
                if (a.Is("sid")) term.sid = a.Value();
            });
            ParseColor4(ElementText(child), term.color);
        } else if (name == "texture") {
            term.kind = kColladaTextureTerm;
            // Both names are reset before the attributes are read, so a missing attribute shows as
            // kColladaUndefined and not as a name left by an earlier texture element.
            term.texture = kColladaUndefined;
            term.texcoord = kColladaUndefined;
            ForEachAttribute(child, [&](const ColladaAttribute& a) {
                if (a.Is("texture"))
                    term.texture = a.Value();
                else if (a.Is("texcoord"))
                    term.texcoord = a.Value();
            });
        }
    });
    return true;
}

// The value is passed to ParseFloats as an array of one, so just the first number of the text
// counts. Children other than float are ignored.
bool ReadFloatParam(IXMLDOMNodePtr& node, ColladaFloatParam& term) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (!(name == "float")) return;
        ForEachAttribute(child, [&](const ColladaAttribute& a) {
            if (a.Is("sid")) term.sid = a.Value();
        });
        // Without a number the value stays as it was.
        ParseFloats(ElementText(child), &term.value, 1);
    });
    return true;
}

// Reads the terms that the given model has. ReadProfileCommon passes the same ColladaShading for
// each shading element of a profile, so a second one replaces the model but keeps the terms that
// it does not itself overwrite.
bool ReadShading(int32_t level, IXMLDOMNodePtr& node, ColladaShading& s) {
    s.model = level;
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        // The first six terms are taken for every model, the rest by comparing level, so the
        // numeric order of the model constants matters. A specular inside lambert is ignored,
        // because kColladaLambert is not greater than itself; a model must have a constant above
        // it to get specular and shininess.
        if (name == "emission")
            ReadColorOrTexture(false, child, s.emission);
        else if (name == "reflective")
            ReadColorOrTexture(false, child, s.reflective);
        else if (name == "transparent")
            ReadColorOrTexture(true, child, s.transparent);
        else if (name == "index_of_refraction")
            ReadFloatParam(child, s.indexOfRefraction);
        else if (name == "reflectivity")
            ReadFloatParam(child, s.reflectivity);
        else if (name == "transparency")
            ReadFloatParam(child, s.transparency);
        else if (level > kColladaConstant && name == "ambient")
            ReadColorOrTexture(false, child, s.ambient);
        else if (level > kColladaConstant && name == "diffuse")
            ReadColorOrTexture(false, child, s.diffuse);
        else if (level > kColladaLambert && name == "specular")
            ReadColorOrTexture(false, child, s.specular);
        else if (level > kColladaLambert && name == "shininess")
            ReadFloatParam(child, s.shininess);
    });
    return true;
}

bool ReadContributor(IXMLDOMNodePtr& node, ColladaContributor& c) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "author")
            c.author = ElementText(child);
        else if (name == "authoring_tool")
            c.authoringTool = ElementText(child);
        else if (name == "author_email")
            c.authorEmail = ElementText(child);
        else if (name == "author_website")
            c.authorWebsite = ElementText(child);
        else if (name == "comments")
            c.comments = ElementText(child);
        else if (name == "copyright")
            c.copyright = ElementText(child);
        else if (name == "source_data")
            c.sourceData = ElementText(child);
    });
    return true;
}

// Each profile_COMMON becomes a profile of its own, in document order. Profiles for particular
// shading languages match neither name and leave no record.
bool ReadEffect(IXMLDOMNodePtr& node, ColladaEffect& effect) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            effect.id = a.Value();
        else if (a.Is("name"))
            effect.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "profile_COMMON")
            ReadProfileCommon(child, effect.profiles.emplace_back());
        else if (name == "extra")
            ReadEffectExtra(child);
    });
    return true;
}

// Takes no record, so nothing in an extra directly under the effect can change it; double_sided is
// picked up by ReadProfileExtra, from an extra inside the profile.
bool ReadEffectExtra(IXMLDOMNodePtr& node) {
    VisitAttributes(node);
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "technique") SkipElement(child);
    });
    return true;
}

bool ReadProfileExtra(IXMLDOMNodePtr& node, ColladaProfileCommon& profile) {
    VisitAttributes(node);
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (!(name == "technique")) return;
        VisitAttributes(child); // "profile" is tested and has no effect
        ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& value) {
            // Only the text "1" switches this on: "0", "true" and an empty element all give false.
            // When the element occurs more than once, the last one decides.
            if (inner == "double_sided") profile.doubleSided = ElementText(value) == "1";
        });
    });
    return true;
}

// Keeps the numbers as raw text and the count as the document states it; the two are not compared
// here. The text lasts only until DropNumberTexts runs at the end of the document read, so
// whatever needs the numbers must take them while the mesh is built.
bool ReadFloatArray(IXMLDOMNodePtr& node, ColladaFloatArray& floatArray) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            floatArray.id = a.Value();
        else if (a.Is("count"))
            floatArray.count = ReadIntValue(a.Value());
    });
    floatArray.text = ElementRawText(node);
    return true;
}

// The attributes must be read before the children: ReadMesh gets geometry.name and hands it on to
// BuildColladaMesh, which would otherwise receive the name before it was filled in.
bool ReadGeometry(IXMLDOMNodePtr& node, ColladaGeometry& geometry) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            geometry.id = a.Value();
        else if (a.Is("name"))
            geometry.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "mesh") ReadMesh(child, geometry.mesh, geometry.name);
    });
    return true;
}
