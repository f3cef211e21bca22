/*
 * Writes the Turtle files that describe the product's bundle to a host: a manifest, the full
 * plug-in and editor description, and the factory presets. Each text is assembled from the product
 * record by string concatenation, with small helpers for IRIs, quoted strings, numbers and units.
 * URIs, symbols and port numbers come from the same functions and constants the running plug-in
 * uses, so the description and the binary agree. write_bundle_description generates the three
 * texts and puts them on disk.
 */
#include "lv2/turtle.h"

#include <fstream>
#include <string_view>

#include "lv2/names.h"
#include "model/param.h"
#include "base/decimal.h"
#include "presets/preset.h"

namespace quillframe::lv2 {
namespace {

constexpr std::string_view PREFIXES = R"(@prefix doap:  <http://usefulinc.com/ns/doap#> .
@prefix foaf:  <http://xmlns.com/foaf/0.1/> .
@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix opts:  <http://lv2plug.in/ns/ext/options#> .
@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .
@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .
@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .

)";

// Neither this URI nor the log feature has a prefix in PREFIXES, so both are written out in full.
constexpr std::string_view INSTANCE_ACCESS = "<http://lv2plug.in/ns/ext/instance-access>";
constexpr std::string_view LOG_FEATURE = "<http://lv2plug.in/ns/ext/log#log>";

// Nothing is escaped here, so the text must already be valid inside angle brackets. A plain file
// name becomes a relative IRI, resolved against the file it stands in.
std::string iri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

// Escapes what would end or break a short Turtle string: a quote, a backslash or a raw line break.
// The name Say "Hi" becomes "Say \"Hi\"". Other bytes, UTF-8 included, pass through.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out + "\"";
}

// A Turtle decimal that reads back to exactly this float.
std::string number(float value) {
  std::string text = float_text(value);
  // Turtle reads digits without a point as an integer, so "5" becomes "5.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

bool has_feature(const ProductRecord& record, std::string_view feature) {
  for (const std::string_view f : record.features)
    if (f == feature) return true;
  return false;
}

// The LV2 unit of a parameter's unit text: a standard one where there is one, else its own.
std::string unit_of(std::string_view unit) {
  struct Known {
    std::string_view text, unit;
  };
  constexpr Known KNOWN[] = {{"dB", "units:db"}, {"%", "units:pc"}, {"ms", "units:ms"},
                             {"s", "units:s"},   {"Hz", "units:hz"}, {"kHz", "units:khz"}};
  // The match is exact and case-sensitive. For any other text, such as "bits", a unit is described
  // in place, with "%f bits" as its render format.
  for (const Known& known : KNOWN)
    if (known.text == unit) return std::string(known.unit);
  return "[ a units:Unit ; rdfs:label " + literal(unit) + " ; units:symbol " + literal(unit) +
         " ; units:render " + literal("%f " + std::string(unit)) + " ]";
}

std::string control_port(const ParamSpec& spec, std::uint32_t index) {
  std::string out = "    [\n        a lv2:InputPort , lv2:ControlPort ;\n";
  out += "        lv2:index " + std::to_string(index) + " ;\n";
  out += "        lv2:symbol " + literal(port_symbol(spec.name)) + " ;\n";
  out += "        lv2:name " + literal(spec.name) + " ;\n";
  out += "        lv2:default " + number(spec.default_value) + " ;\n";
  out += "        lv2:minimum " + number(spec.min) + " ;\n";
  out += "        lv2:maximum " + number(spec.max) + " ;\n";
  std::vector<std::string_view> properties;
  if (spec.kind == ParamKind::Toggle) properties = {"lv2:toggled"};
  if (spec.kind == ParamKind::Stepped) properties = {"lv2:integer", "lv2:enumeration"};
  // Must come after the two assignments above, which replace the whole list and would drop it.
  if (!spec.automatable) properties.push_back("pprop:notAutomatic");
  for (std::size_t i = 0; i < properties.size(); ++i)
    out += std::string(i == 0 ? "        lv2:portProperty " : " , ") + std::string(properties[i]);
  // The properties form one comma-separated list, closed once: a stepped parameter without
  // automation gives "lv2:integer , lv2:enumeration , pprop:notAutomatic ;". With no properties,
  // neither the predicate nor the semicolon is written.
  if (!properties.empty()) out += " ;\n";
  if (!spec.unit.empty()) out += "        units:unit " + unit_of(spec.unit) + " ;\n";
  // A label's position is its port value: labels "Soft" and "Hard" become scale points 0.0 and
  // 1.0.
  for (std::size_t step = 0; step < spec.label_count(); ++step) {
    out += std::string(step == 0 ? "        lv2:scalePoint " : " ,\n                       ");
    out += "[ rdfs:label " + literal(spec.labels[step]) + " ; rdf:value " + number(static_cast<float>(step)) + " ]";
  }
  if (spec.label_count() > 0) out += " ;\n";
  return out + "    ]";
}

}  // namespace

std::string description_file(const ProductRecord& record) { return std::string(record.slug) + ".ttl"; }

// Holds only what a host needs to discover the plug-in, its editor and its presets; the
// rdfs:seeAlso links lead to the files with the details, which are read when wanted.
std::string manifest_ttl(const ProductRecord& record) {
  const std::string binary = iri(binary_name(record));
  const std::string seen_in = iri(description_file(record));
  std::string out(PREFIXES);
  out += iri(plugin_uri(record)) + "\n    a lv2:Plugin ;\n    lv2:binary " + binary + " ;\n    rdfs:seeAlso " +
         seen_in + " .\n\n";
  out += iri(ui_uri(record)) + "\n    a ui:X11UI ;\n    lv2:binary " + binary + " ;\n    rdfs:seeAlso " + seen_in +
         " .\n";
  // The subject must be the same URI that presets_ttl writes, since that is how a host joins this
  // entry to its values.
  for (const FactoryPreset& factory : record.factory_presets) {
    out += "\n" + iri(preset_uri(record, factory.group, factory.name)) +
           "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(plugin_uri(record)) + " ;\n    rdfs:seeAlso <" +
           PRESETS_FILE + "> .\n";
  }
  return out;
}

std::string plugin_ttl(const ProductRecord& record) {
  std::string out(PREFIXES);
  out += iri(plugin_uri(record)) + "\n    a lv2:Plugin";
  // Looks in the product's own feature list, using the helper above, not in a host's LV2 features.
  if (has_feature(record, "distortion")) out += " , lv2:DistortionPlugin";
  out += " ;\n    doap:name " + literal(record.name) + " ;\n";
  out += "    doap:maintainer [ foaf:name " + literal(record.vendor) + " ] ;\n";
  out += "    rdfs:comment " + literal(std::string(record.name) + " " + std::string(record.version)) + " ;\n";
  out += "    lv2:requiredFeature urid:map ;\n";
  out += "    lv2:optionalFeature lv2:hardRTCapable , " + std::string(LOG_FEATURE) + " ;\n";
  out += "    lv2:extensionData state:interface ;\n";
  out += "    ui:ui " + iri(ui_uri(record)) + " ;\n";
  out += "    lv2:port\n";
  // The position in AUDIO_PORTS is the port index, so the table's order must match IN_LEFT to
  // OUT_RIGHT, by which run finds its buffers.
  for (std::uint32_t i = 0; i < std::size(AUDIO_PORTS); ++i) {
    const AudioPortName& port = AUDIO_PORTS[i];
    out += "    [\n        a lv2:AudioPort , " + std::string(port.output ? "lv2:OutputPort" : "lv2:InputPort") + " ;\n";
    out += "        lv2:index " + std::to_string(i) + " ;\n";
    out += "        lv2:symbol " + literal(port.symbol) + " ;\n";
    // The comma is unconditional because control ports follow, which presumes at least one
    // parameter.
    out += "        lv2:name " + literal(port.label) + " ;\n    ] ,\n";
  }
  for (std::uint32_t i = 0; i < record.params.size(); ++i) {
    // The offset is the one param_of_port takes off again: parameter 0 is port 4, parameter 1 is
    // port 5.
    out += control_port(record.params[i], FIRST_CONTROL + i);
    out += i + 1 < record.params.size() ? " ,\n" : " .\n";
  }

  out += "\n" + iri(ui_uri(record)) + "\n    a ui:X11UI ;\n";
  out += "    lv2:requiredFeature " + std::string(INSTANCE_ACCESS) + " , ui:idleInterface , ui:parent ;\n";
  out += "    lv2:optionalFeature ui:resize , ui:touch , opts:options , " + std::string(LOG_FEATURE) + " ;\n";
  out += "    lv2:extensionData ui:idleInterface ;\n";
  // Left without a terminator: each notification below starts with its own semicolon, and the
  // return adds the final full stop.
  out += "    opts:supportedOption ui:scaleFactor";
  // Asks the host to report changes of each control port to the editor. The port is named by its
  // symbol, so port_symbol has to give the same text here as in control_port.
  for (const ParamSpec& spec : record.params) {
    out += " ;\n    ui:portNotification [ ui:plugin " + iri(plugin_uri(record)) + " ; lv2:symbol " +
           literal(port_symbol(spec.name)) + " ]";
  }
  return out + " .\n";
}

std::string presets_ttl(const ProductRecord& record) {
  std::string out(PREFIXES);
  for (const FactoryPreset& factory : record.factory_presets) {
    auto preset = Preset::parse(factory.text);
    if (!preset) continue;  // the product record has checked every factory preset already
    // The values are paired with the parameters by position, so value i is written under the
    // symbol of record.params[i].
    const std::vector<float> values = preset->values_for(record.params);
    out += iri(preset_uri(record, factory.group, factory.name)) + "\n    a pset:Preset ;\n";
    out += "    lv2:appliesTo " + iri(plugin_uri(record)) + " ;\n";
    out += "    rdfs:label " + literal(factory.name) + " ;\n";
    if (preset->comment) out += "    rdfs:comment " + literal(*preset->comment) + " ;\n";
    out += "    lv2:port";
    for (std::size_t i = 0; i < values.size(); ++i) {
      out += std::string(i == 0 ? " " : " ,\n        ") + "[ lv2:symbol " + literal(port_symbol(record.params[i].name)) +
             " ; pset:value " + number(values[i]) + " ]";
    }
    out += " .\n\n";
  }
  return out;
}

Status write_bundle_description(const ProductRecord& record, const std::filesystem::path& bundle) {
  // All three texts exist before the first file is opened, so an exception while generating them
  // leaves the files on disk untouched.
  const std::pair<std::string, std::string> files[] = {
      {MANIFEST_FILE, manifest_ttl(record)},
      {description_file(record), plugin_ttl(record)},
      {PRESETS_FILE, presets_ttl(record)},
  };
  for (const auto& [name, text] : files) {
    // Binary mode keeps line ends as written, and an existing file is replaced. The stream does
    // not create directories, so the bundle folder must exist already.
    std::ofstream out(bundle / name, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then, for example on a full disk,
    // still shows in the check below. The first failure ends the loop and leaves the files before
    // it written.
    out.close();
    if (!out) return fail("cannot write " + (bundle / name).string());
  }
  return {};
}

}  // namespace quillframe::lv2
