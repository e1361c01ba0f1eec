/*
 * Turns entry points of an effect's HLSL into pairs of GLSL shaders that link. An entry point is
 * compiled to SPIR-V once and cached, but GLSL is made anew for each pass, because the locations
 * and names of varyings depend on the pair. Reflection data is edited first (attributes, varyings,
 * uniform block, sampler units), then GLSL is printed, and last the text is patched for mismatched
 * varyings, swapped colour channels and the alpha test. The patches find their places by the
 * vorna_ names given while editing, so both steps must agree on them.
 */
#include "platform/fx/ShaderTranslator.h"

#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/VertexDeclaration.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>

namespace vorna::fx {

namespace {

// Process-wide setup that has to precede any parse; the once flag keeps several translators, also
// on different threads, from repeating it.
void initialiseGlslang()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// "ERROR: 0:12: 'x' : undeclared identifier" -> "line 12: 'x' : undeclared identifier".
std::string compilerMessages(const std::string& log)
{
    static const std::regex location(R"((ERROR|WARNING): [^:\n]*:(\d+): )");
    std::string result;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // Warnings and the closing count of errors are dropped. If nothing remains, the raw log is
        // returned so that its text is not lost.
        if (line.rfind("ERROR:", 0) != 0 || line.find("compilation errors") != std::string::npos) {
            continue;
        }
        result += (result.empty() ? "" : "; ") + std::regex_replace(line, location, "line $2: ");
    }
    return result.empty() ? log : result;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "TEXCOORD3" -> ("TEXCOORD", 3); a missing index is 0.
std::pair<std::string, std::uint32_t> splitSemantic(const std::string& semantic)
{
    std::string name = upper(semantic);
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) {
        --digits;
    }
    const std::uint32_t index = digits < name.size() ? static_cast<std::uint32_t>(std::stoul(name.substr(digits))) : 0;
    name.resize(digits);
    return {name, index};
}

// Returns nothing for an unknown semantic, and translate then picks a spare location. SV_POSITION
// is listed because the effect parser rewrites POSITION on vertex inputs too.
std::optional<std::uint32_t> vertexInputLocation(const std::string& semantic)
{
    static const std::map<std::string, gfx::VertexUsage> usages = {
        {"POSITION", gfx::VertexUsage::Position},      {"SV_POSITION", gfx::VertexUsage::Position},
        {"TEXCOORD", gfx::VertexUsage::TexCoord},      {"NORMAL", gfx::VertexUsage::Normal},
        {"TANGENT", gfx::VertexUsage::Tangent},        {"BINORMAL", gfx::VertexUsage::Binormal},
        {"COLOR", gfx::VertexUsage::Color},            {"BLENDWEIGHT", gfx::VertexUsage::BlendWeight},
        {"BLENDINDICES", gfx::VertexUsage::BlendIndices},
    };
    const auto [name, index] = splitSemantic(semantic);
    const auto found = usages.find(name);
    if (found == usages.end()) {
        return std::nullopt;
    }
    return gfx::attributeLocation(found->second, index);
}

// Gives both stages one spelling to meet by: COLOR, color and Color0 all become COLOR0.
std::string normalisedSemantic(const std::string& semantic)
{
    const auto [name, index] = splitSemantic(semantic);
    return name + std::to_string(index);
}

// Owns what SPIRV-Cross hands out, compilers, resource lists and strings alike, and frees it
// together. Stage holds bare pointers into it, so the context has to outlive the stages. Copying
// is barred because two destructors would free one context.
struct SpvcContext {
    spvc_context context = nullptr;
    SpvcContext() { spvc_context_create(&context); }
    ~SpvcContext() { spvc_context_destroy(context); }
    SpvcContext(const SpvcContext&) = delete;
    SpvcContext& operator=(const SpvcContext&) = delete;
    std::string lastError() const { return spvc_context_get_last_error_string(context); }
};

struct Stage {
    spvc_compiler compiler = nullptr;
    spvc_resources resources = nullptr;

    std::vector<spvc_reflected_resource> list(spvc_resource_type type) const
    {
        const spvc_reflected_resource* items = nullptr;
        std::size_t count = 0;
        spvc_resources_get_resource_list_for_type(resources, type, &items, &count);
        return {items, items + count};
    }

    // The decoration is there because spirv compiles with HLSL functionality 1; without it this
    // would be empty and varyings could not be matched.
    std::string semantic(SpvId id) const
    {
        const char* text = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationHlslSemanticGOOGLE);
        return text != nullptr ? text : "";
    }
};

// The calls are chained so that the first failure stops the rest and lastError still speaks of it.
// The compiler takes over the parsed module, while the cached words are only read and can serve
// later passes.
bool makeStage(SpvcContext& ctx, const std::vector<std::uint32_t>& spirv, Stage& stage, std::string& error)
{
    spvc_parsed_ir ir = nullptr;
    if (spvc_context_parse_spirv(ctx.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(ctx.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &stage.compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(stage.compiler, &stage.resources) != SPVC_SUCCESS) {
        error = "SPIR-V reflection failed: " + ctx.lastError();
        return false;
    }
    return true;
}

UniformMember::Base baseOf(spvc_basetype type)
{
    switch (type) {
    case SPVC_BASETYPE_FP32: return UniformMember::Base::Float;
    case SPVC_BASETYPE_INT32:
    case SPVC_BASETYPE_UINT32: return UniformMember::Base::Int;
    case SPVC_BASETYPE_BOOLEAN: return UniformMember::Base::Bool;
    default: return UniformMember::Base::Other;
    }
}

constexpr const char* uniformBlockName = "vorna_Globals";

std::string samplerName(std::uint32_t unit)
{
    return "vorna_s" + std::to_string(unit);
}

std::string varyingName(std::uint32_t location)
{
    return "vorna_v" + std::to_string(location);
}

// Puts the global block at binding 0 and every sampler at its unit; reads the block layout.
// Both get names of their own, which is what GLSL ES finds them by.
bool bindResources(const Stage& stage, const std::map<std::string, std::uint32_t>& units, UniformLayout& layout,
                   gfx::ProgramBindings& bindings, std::string& error)
{
    for (const spvc_reflected_resource& block : stage.list(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER)) {
        // Descriptor sets are a Vulkan notion with no place in GL, so the set is removed and only
        // the binding is left.
        spvc_compiler_unset_decoration(stage.compiler, block.id, SpvDecorationDescriptorSet);
        spvc_compiler_set_decoration(stage.compiler, block.id, SpvDecorationBinding, 0);
        // GL looks a uniform block up by its block name, which comes from the struct type and not
        // from the variable, hence base_type_id.
        spvc_compiler_set_name(stage.compiler, block.base_type_id, uniformBlockName);
        bindings.uniformBlock = uniformBlockName;
        const spvc_type type = spvc_compiler_get_type_handle(stage.compiler, block.base_type_id);
        std::size_t size = 0;
        spvc_compiler_get_declared_struct_size(stage.compiler, type, &size);
        // std140 blocks take whole 16-byte rows: drivers (Mesa) report the size rounded up so,
        // and a buffer sized to the last member's end is too small for WebGL to draw with.
        layout.size = static_cast<std::uint32_t>((size + 15) / 16 * 16);
        layout.members.clear();
        const unsigned count = spvc_type_get_num_member_types(type);
        for (unsigned i = 0; i < count; ++i) {
            const spvc_type member = spvc_compiler_get_type_handle(stage.compiler, spvc_type_get_member_type(type, i));
            UniformMember m;
            m.name = spvc_compiler_get_member_name(stage.compiler, block.base_type_id, i);
            m.base = baseOf(spvc_type_get_basetype(member));
            unsigned value = 0;
            spvc_compiler_type_struct_member_offset(stage.compiler, type, i, &value);
            m.offset = value;
            // glslang keeps HLSL's shape as SPIR-V columns (HLSL rows) of vectors (HLSL
            // columns) and marks HLSL's column_major storage as SPIR-V RowMajor.
            m.vectorSize = spvc_type_get_vector_size(member);
            m.rows = spvc_type_get_columns(member);
            // Vectors and scalars report one column and carry no matrix stride, so stride and
            // register order are asked for real matrices only.
            if (m.rows > 1) {
                spvc_compiler_type_struct_member_matrix_stride(stage.compiler, type, i, &value);
                m.matrixStride = value;
                m.columnRegisters =
                    spvc_compiler_has_member_decoration(stage.compiler, block.base_type_id, i, SpvDecorationRowMajor);
            }
            if (spvc_type_get_num_array_dimensions(member) > 0) {
                m.arraySize = spvc_type_get_array_dimension(member, 0);
                spvc_compiler_type_struct_member_array_stride(stage.compiler, type, i, &value);
                m.arrayStride = value;
            }
            layout.members.push_back(std::move(m));
        }
    }
    for (const spvc_reflected_resource& sampler : stage.list(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE)) {
        // The lookup uses the HLSL name, which the name set below replaces in the GLSL. Name and
        // unit both come from the effect-wide table, so a sampler used by both stages gets the
        // same ones in each.
        const auto unit = units.find(sampler.name);
        if (unit == units.end()) {
            error = std::string("sampler '") + sampler.name + "' is not a global sampler of the effect";
            return false;
        }
        spvc_compiler_unset_decoration(stage.compiler, sampler.id, SpvDecorationDescriptorSet);
        spvc_compiler_set_decoration(stage.compiler, sampler.id, SpvDecorationBinding, unit->second);
        const std::string name = samplerName(unit->second);
        spvc_compiler_set_name(stage.compiler, sampler.id, name.c_str());
        const std::pair<std::string, std::uint32_t> binding{name, unit->second};
        // Both stages add to the same bindings, and a sampler they share is listed once.
        if (std::find(bindings.samplers.begin(), bindings.samplers.end(), binding) == bindings.samplers.end()) {
            bindings.samplers.push_back(binding);
        }
    }
    if (!stage.list(SPVC_RESOURCE_TYPE_SEPARATE_IMAGE).empty() ||
        !stage.list(SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS).empty()) {
        error = "separate texture and sampler objects are not supported; use sampler2D/sampler3D";
        return false;
    }
    return true;
}

// Prints the stage as edited so far, so names, locations and bindings must be set before this
// call. The text belongs to the context and is copied out.
bool emitGlsl(SpvcContext& ctx, const Stage& stage, ShaderTarget target, std::string& glsl, std::string& error)
{
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(stage.compiler, &options);
    if (target == ShaderTarget::Essl300) {
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 300);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_TRUE);
        // GLSL ES 3.00 has no binding qualifier in layouts, so resources have to be found by the
        // names set in bindResources.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
        // Full precision everywhere, as desktop GL computes.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_FLOAT_PRECISION_HIGHP, SPVC_TRUE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES_DEFAULT_INT_PRECISION_HIGHP, SPVC_TRUE);
        // No clip control: Direct3D's upper-left origin and 0..1 depth made in the shader.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_TRUE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_TRUE);
    } else {
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_TRUE);
    }
    spvc_compiler_install_compiler_options(stage.compiler, options);
    const char* source = nullptr;
    if (spvc_compiler_compile(stage.compiler, &source) != SPVC_SUCCESS) {
        error = "GLSL generation failed: " + ctx.lastError();
        return false;
    }
    glsl = source;
    return true;
}

// Components of a plain float scalar or vector stage variable; 0 for anything else.
std::uint32_t floatComponents(const Stage& stage, spvc_type_id typeId)
{
    const spvc_type type = spvc_compiler_get_type_handle(stage.compiler, typeId);
    if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || spvc_type_get_columns(type) != 1 ||
        spvc_type_get_num_array_dimensions(type) != 0) {
        return 0;
    }
    return spvc_type_get_vector_size(type);
}

// A pixel input the vertex stage wrote with another size (`written` components, under the
// varying's name `linkName`) or not at all (`written` 0).
struct InputFix {
    std::string name;
    std::uint32_t components;
    std::uint32_t written;
    std::string linkName;
};

std::string glslFloatType(std::uint32_t components)
{
    return components == 1 ? "float" : "vec" + std::to_string(components);
}

// An input read as `written` components and widened (missing components 0, w 1) or narrowed
// to what the shader declared; an input never written reads zero.
std::string withInputFixes(std::string glsl, const std::vector<InputFix>& fixes)
{
    std::string setup;
    for (const InputFix& fix : fixes) {
        // GLSL ES 3.00 declares varyings without a location.
        const std::regex declaration("(layout\\(location = \\d+\\) )?((?:\\w+ )*)in \\w+ " + fix.name + ";");
        const std::string type = glslFloatType(fix.components);
        // An unwritten input stops being an input: the declaration in vec4 vorna_in0; becomes vec4
        // vorna_in0 = vec4(0.0); and leaves the linker nothing to match.
        if (fix.written == 0) {
            glsl = std::regex_replace(glsl, declaration, type + " " + fix.name + " = " + type + "(0.0);");
            continue;
        }
        // The declaration is split in two: the real input takes the vertex stage's size and name,
        // and the name the shader reads becomes a plain global. With two components written and
        // four read, vorna_in0 turns into in vec2 vorna_v1 and vec4 vorna_in0.
        glsl = std::regex_replace(glsl, declaration,
                                  "$1$2in " + glslFloatType(fix.written) + " " + fix.linkName + ";\n" + type + " " +
                                      fix.name + ";");
        std::string value = fix.linkName;
        if (fix.components < fix.written) {
            value += "." + std::string("xyzw").substr(0, fix.components);
        } else {
            value = type + "(" + value;
            // In that example c runs over 2 and 3 and gives vec4(vorna_v1, 0.0, 1.0). The opposite
            // case, four written and two read, takes the branch above and gives vorna_v1.xy.
            for (std::uint32_t c = fix.written; c < fix.components; ++c) {
                value += c == 3 ? ", 1.0" : ", 0.0";
            }
            value += ")";
        }
        setup += "    " + fix.name + " = " + value + ";\n";
    }
    const std::size_t body = glsl.find("void main()\n{\n");
    if (!setup.empty() && body != std::string::npos) {
        // The 13 characters are void main(), its newline and the brace, so the assignments land
        // right behind the brace and run before the shader reads the globals.
        glsl.insert(body + 13, setup);
    }
    return glsl;
}

// ES cannot fetch D3DCOLOR attributes swizzled: colour inputs arrive as (b, g, r, a) bytes and
// are put in order at the top of the vertex shader.
std::string withColorSwizzles(std::string glsl, const std::vector<std::pair<std::string, std::uint32_t>>& inputs)
{
    std::string setup;
    for (const auto& [name, components] : inputs) {
        const std::regex declaration("(layout\\(location = \\d+\\) (?:\\w+ )*)in \\w+ " + name + ";");
        const std::string type = glslFloatType(components);
        // The attribute is widened to vec4 whatever the shader declared, since red sits in the
        // third component. The bytes b, g, r, a arrive as x, y, z, w, so a float3 colour takes zyx
        // and gets r, g, b.
        glsl = std::regex_replace(glsl, declaration, "$1in vec4 " + name + "_bgra;\n" + type + " " + name + ";");
        setup += "    " + name + " = " + name + "_bgra." + std::string("zyxw").substr(0, components) + ";\n";
    }
    const std::size_t body = glsl.find("void main()\n{\n");
    if (!setup.empty() && body != std::string::npos) {
        glsl.insert(body + 13, setup);
    }
    return glsl;
}

// Core GL has no alpha test: the entry point runs first, then its colour output is compared
// with the reference the device feeds in.
std::string withAlphaTest(std::string glsl)
{
    const std::size_t main = glsl.find("void main()");
    if (main == std::string::npos) {
        return glsl;
    }
    // Renaming main keeps the shader's code whole, early returns included, and lets the new main
    // look at the colour afterwards. The 11 is the length of void main().
    glsl.replace(main, 11, "void vorna_entry()");
    // The uniform's x holds the comparison and y the reference. With f 5 and r 0.5 an alpha of 0.5
    // is discarded, with f 7 it is kept; values outside 1 to 7 keep the pixel. The name
    // vorna_Target0 must match the one translate gives the output at location 0.
    glsl += std::string("\nuniform vec2 ") + gfx::ShaderProgram::alphaTestUniform + R"(;
void main()
{
    vorna_entry();
    float a = vorna_Target0.a;
    float r = )" + gfx::ShaderProgram::alphaTestUniform + R"(.y;
    int f = int()" + gfx::ShaderProgram::alphaTestUniform + R"(.x);
    bool keep = f == 1 ? false : f == 2 ? a < r : f == 3 ? a == r : f == 4 ? a <= r : f == 5 ? a > r
              : f == 6 ? a != r : f == 7 ? a >= r : true;
    if (!keep)
        discard;
}
)";
    return glsl;
}

}  // namespace

ShaderTranslator::ShaderTranslator(std::string hlsl, std::map<std::string, std::uint32_t> samplerUnits,
                                   ShaderTarget target)
    : hlsl_(std::move(hlsl)), samplerUnits_(std::move(samplerUnits)), target_(target)
{
    initialiseGlslang();
}

// Returns words kept in compiled_, or null with the error set. translate holds the vertex result
// while asking for the pixel one, so the container must leave its elements in place as it grows.
// Failures are not cached.
const std::vector<std::uint32_t>* ShaderTranslator::spirv(bool vertex, const ShaderEntry& entry, std::string& error)
{
    // The profile is left out of the key: it is checked for its prefix and named in messages, but
    // it is not passed to the compiler.
    const std::string key = (vertex ? "vs:" : "ps:") + entry.entry;
    if (const auto found = compiled_.find(key); found != compiled_.end()) {
        return &found->second;
    }
    const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
    const std::string what = std::string(vertex ? "vertex" : "pixel") + " shader '" + entry.entry + "' (" +
                             entry.profile + ")";
    const bool profileOk = entry.profile.size() > 3 && entry.profile.compare(0, 3, vertex ? "vs_" : "ps_") == 0;
    if (!profileOk) {
        error = what + ": profile must start with " + (vertex ? "vs_" : "ps_");
        return nullptr;
    }
    glslang::TShader shader(stage);
    const char* text = hlsl_.c_str();
    shader.setStrings(&text, 1);
    shader.setEntryPoint(entry.entry.c_str());
    shader.setSourceEntryPoint(entry.entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Makes the compiler write the semantic names into the SPIR-V, where Stage::semantic reads
    // them.
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    const auto messages =
        static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        error = what + ": " + compilerMessages(shader.getInfoLog());
        return nullptr;
    }
    // Declared after the shader and so destroyed before it, as glslang requires of a program that
    // links it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO()) {
        error = what + ": " + compilerMessages(program.getInfoLog());
        return nullptr;
    }
    std::vector<std::uint32_t> words;
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    glslang::GlslangToSpv(*program.getIntermediate(stage), words, &options);
    return &(compiled_[key] = std::move(words));
}

// The order matters: varyings are settled on both stages, then resources are bound, then GLSL is
// printed, and only the printed text is patched. On failure out may be partly filled.
bool ShaderTranslator::translate(const ShaderEntry& vertex, const ShaderEntry& pixel, TranslatedPass& out,
                                 std::string& error)
{
    const std::vector<std::uint32_t>* vertexSpirv = spirv(true, vertex, error);
    // The pixel shader is not tried after a vertex failure, so the first error is the one kept.
    const std::vector<std::uint32_t>* pixelSpirv = vertexSpirv != nullptr ? spirv(false, pixel, error) : nullptr;
    if (pixelSpirv == nullptr) {
        return false;
    }
    SpvcContext ctx;
    Stage vs, ps;
    if (!makeStage(ctx, *vertexSpirv, vs, error) || !makeStage(ctx, *pixelSpirv, ps, error)) {
        return false;
    }

    // Vertex inputs sit where the vertex declarations put their elements.
    std::uint32_t spareAttribute = 15;
    std::vector<std::pair<std::string, std::uint32_t>> colorInputs;
    for (const spvc_reflected_resource& input : vs.list(SPVC_RESOURCE_TYPE_STAGE_INPUT)) {
        const std::string semantic = vs.semantic(input.id);
        const std::optional<std::uint32_t> location = vertexInputLocation(semantic);
        spvc_compiler_set_decoration(vs.compiler, input.id, SpvDecorationLocation,
                                     location ? *location : spareAttribute--);
        const std::uint32_t components = floatComponents(vs, input.type_id);
        // These inputs get a known name so that withColorSwizzles can find their declarations in
        // the printed text. For desktop GL the list stays empty and that step changes nothing.
        if (target_ == ShaderTarget::Essl300 && splitSemantic(semantic).first == "COLOR" && components != 0) {
            const std::string name = "vorna_color" + std::to_string(colorInputs.size());
            spvc_compiler_set_name(vs.compiler, input.id, name.c_str());
            colorInputs.emplace_back(name, components);
        }
    }
    // Varyings meet by semantic: the vertex outputs number them, the pixel inputs follow.
    // Direct3D also lets a pixel input read fewer or more components than the vertex stage
    // wrote, or read a semantic never written; GL's linker refuses both, so such inputs are
    // renamed here and adapted in the GLSL.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> varyings;  // location, components
    for (const spvc_reflected_resource& output : vs.list(SPVC_RESOURCE_TYPE_STAGE_OUTPUT)) {
        // The map's size before the insertion is the next free number: outputs TEXCOORD0 and
        // COLOR0 become vorna_v0 and vorna_v1. The name matters as much as the number, as GLSL ES
        // 3.00 links varyings by name.
        const auto location = static_cast<std::uint32_t>(varyings.size());
        varyings[normalisedSemantic(vs.semantic(output.id))] = {location, floatComponents(vs, output.type_id)};
        spvc_compiler_set_decoration(vs.compiler, output.id, SpvDecorationLocation, location);
        spvc_compiler_set_name(vs.compiler, output.id, varyingName(location).c_str());
    }
    // Starts behind the last varying so that an unmatched input does not share a location with a
    // written one.
    auto unmatchedLocation = static_cast<std::uint32_t>(varyings.size());
    std::vector<InputFix> fixes;
    for (const spvc_reflected_resource& input : ps.list(SPVC_RESOURCE_TYPE_STAGE_INPUT)) {
        const auto found = varyings.find(normalisedSemantic(ps.semantic(input.id)));
        const std::uint32_t components = floatComponents(ps, input.type_id);
        InputFix fix{"vorna_in" + std::to_string(fixes.size()), components, 0, {}};
        if (found == varyings.end()) {
            spvc_compiler_set_decoration(ps.compiler, input.id, SpvDecorationLocation, unmatchedLocation++);
        } else {
            spvc_compiler_set_decoration(ps.compiler, input.id, SpvDecorationLocation, found->second.first);
            fix.linkName = varyingName(found->second.first);
            // Equal sizes need no change. A size of 0 means a type the text patch does not handle,
            // such as an integer or a matrix, so the input is linked as it stands.
            if (components == 0 || found->second.second == 0 || components == found->second.second) {
                spvc_compiler_set_name(ps.compiler, input.id, fix.linkName.c_str());
                continue;
            }
            fix.written = found->second.second;
        }
        spvc_compiler_set_name(ps.compiler, input.id, fix.name.c_str());
        fixes.push_back(std::move(fix));
    }
    bool hasTarget0 = false;
    for (const spvc_reflected_resource& output : ps.list(SPVC_RESOURCE_TYPE_STAGE_OUTPUT)) {
        // Only the output at location 0 takes part in the alpha test. A pixel shader without one
        // must not get the wrapper, which would read a variable that is not declared.
        if (spvc_compiler_get_decoration(ps.compiler, output.id, SpvDecorationLocation) == 0) {
            spvc_compiler_set_name(ps.compiler, output.id, "vorna_Target0");
            hasTarget0 = true;
        }
    }

    UniformLayout pixelUniforms;
    // Both calls share out.bindings but not the layout, so the pixel stage cannot overwrite what
    // the vertex stage reported.
    if (!bindResources(vs, samplerUnits_, out.uniforms, out.bindings, error) ||
        !bindResources(ps, samplerUnits_, pixelUniforms, out.bindings, error) ||
        !emitGlsl(ctx, vs, target_, out.vertexGlsl, error) || !emitGlsl(ctx, ps, target_, out.fragmentGlsl, error)) {
        return false;
    }
    out.vertexGlsl = withColorSwizzles(std::move(out.vertexGlsl), colorInputs);
    // A vertex stage that reports no uniform block leaves this empty, and the pixel stage's layout
    // is then taken.
    if (out.uniforms.members.empty()) {
        out.uniforms = std::move(pixelUniforms);
    }
    out.fragmentGlsl = withInputFixes(std::move(out.fragmentGlsl), fixes);
    if (hasTarget0) {
        out.fragmentGlsl = withAlphaTest(std::move(out.fragmentGlsl));
    }
    return true;
}

// The result mirrors the description, indexed by technique and then by pass. One translator serves
// them all, so an entry point shared by several passes is compiled to SPIR-V once. After a failed
// pass, the entries made until then remain in passes.
bool translateEffect(const EffectDescription& description, ShaderTarget target, EffectPasses& passes,
                     std::string& error)
{
    std::map<std::string, std::uint32_t> units;
    for (std::size_t i = 0; i < description.samplers.size(); ++i) {
        // A sampler's unit is its index in the description, so code that binds textures has to
        // count the samplers in the same order.
        units[description.samplers[i].name] = static_cast<std::uint32_t>(i);
    }
    if (units.size() > gfx::samplerStages) {
        error = "more than " + std::to_string(gfx::samplerStages) + " samplers";
        return false;
    }
    ShaderTranslator translator(description.hlsl, std::move(units), target);
    passes.clear();
    for (const TechniqueDescription& technique : description.techniques) {
        std::vector<TranslatedPass>& translated = passes.emplace_back();
        for (const PassDescription& pass : technique.passes) {
            std::string problem;
            if (!translator.translate(pass.vertexShader, pass.pixelShader, translated.emplace_back(), problem)) {
                error = "technique '" + technique.name + "' pass '" + pass.name + "': " + problem;
                return false;
            }
        }
    }
    return true;
}

}  // namespace vorna::fx
