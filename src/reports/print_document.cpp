#include "reports/print_document.hpp"

#include <string>

#include "app/embedded.hpp"

namespace qb {

std::string_view print_page_policy() {
  return "default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:; "
         "script-src 'none'; form-action 'none'; base-uri 'none'";
}

std::string interface_stylesheet() {
  std::string css;
  for (const EmbeddedFile* f = embedded_web_files(); f->name; ++f) {
    std::string_view name = f->name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".css") continue;
    css.append(reinterpret_cast<const char*>(f->data), f->size);
    css += '\n';
  }
  return css;
}

std::string print_document(std::string_view markup, std::string_view stylesheet) {
  std::string doc;
  doc.reserve(markup.size() + stylesheet.size() + 512);
  // The policy comes first, before anything the markup could bring in.
  doc += "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">";
  doc += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  doc += print_page_policy();
  doc += "\"><title>Quillbrook</title><style>";
  // A stylesheet cannot end the <style> element early: built CSS never holds
  // "</style", and escaping the slash keeps it so if one ever did.
  for (std::size_t i = 0; i < stylesheet.size(); ++i) {
    if (stylesheet[i] == '<' && i + 1 < stylesheet.size() && stylesheet[i + 1] == '/') {
      doc += "\\3c ";
      continue;
    }
    doc += stylesheet[i];
  }
  doc += "</style></head><body><div id=\"print-root\">";
  doc += markup;
  doc += "</div></body></html>";
  return doc;
}

}  // namespace qb
