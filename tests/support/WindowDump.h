// Reads the document of open windows that FW_WINDOW_DUMP writes (and fw::testing::WindowDump
// answers) into plain structures. Test targets that use it link Qt6::Core for its JSON reader.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

// One control as the dump gives it. Plain fields missing from the document keep the zero or false
// set here, while the optional ones stay empty, so a test can tell a missing field from a zero or
// an empty text.
struct DumpedControl {
  std::string name, cls;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false, enabled = false;
  std::optional<std::string> text;
  std::optional<int> value, maximum, listIndex;
  std::optional<std::vector<std::vector<std::string>>> rows;
  std::vector<std::string> keys;  // every field present, in the document's (sorted) order
};

struct DumpedWindow {
  std::string cls, title;
  bool visible = false, front = false;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<DumpedControl> controls;

  // Searches in document order and answers the first control with that name, so of two controls
  // sharing a name the later is never found; nullptr when none has it.
  const DumpedControl* Control(const std::string& name) const {
    for (const auto& c : controls)
      if (c.name == name) return &c;
    return nullptr;
  }
};

// The windows of the document, in its order; nothing when it is not a whole document.
inline std::optional<std::vector<DumpedWindow>> ParseWindowDump(const std::string& text) {
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  // A parse error, a top level that is not an object, or a "windows" member that is missing or not
  // an array all give nullopt, not an empty list.
  if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object()["windows"].isArray()) return std::nullopt;
  // Empty when the key is absent; a key that is present but does not hold a number reads as 0.
  auto optionalInt = [](const QJsonObject& o, const char* key) -> std::optional<int> {
    if (!o.contains(key)) return std::nullopt;
    return o[key].toInt();
  };
  std::vector<DumpedWindow> windows;
  for (const QJsonValue& wv : doc.object()["windows"].toArray()) {
    QJsonObject w = wv.toObject();
    // The aggregate follows the member order: class, title, visible, front, the four geometry
    // fields, then controls. A missing or mistyped member reads as an empty string, false or 0.
    DumpedWindow dw{w["class"].toString().toStdString(), w["title"].toString().toStdString(), w["visible"].toBool(),
                    w["front"].toBool(), w["left"].toInt(), w["top"].toInt(), w["width"].toInt(), w["height"].toInt(), {}};
    for (const QJsonValue& cv : w["controls"].toArray()) {
      QJsonObject c = cv.toObject();
      DumpedControl dc;
      dc.name = c["name"].toString().toStdString();
      dc.cls = c["class"].toString().toStdString();
      dc.left = c["left"].toInt();
      dc.top = c["top"].toInt();
      dc.width = c["width"].toInt();
      dc.height = c["height"].toInt();
      dc.visible = c["visible"].toBool();
      dc.enabled = c["enabled"].toBool();
      if (c.contains("text")) dc.text = c["text"].toString().toStdString();
      dc.value = optionalInt(c, "value");
      dc.maximum = optionalInt(c, "maximum");
      dc.listIndex = optionalInt(c, "listIndex");
      if (c.contains("rows")) {
        // Engaged before any row is read, so an empty "rows" array gives an empty list rather than
        // nullopt; a cell that is not a string reads as empty.
        dc.rows.emplace();
        for (const QJsonValue& row : c["rows"].toArray()) {
          std::vector<std::string> cells;
          for (const QJsonValue& cell : row.toArray()) cells.push_back(cell.toString().toStdString());
          dc.rows->push_back(cells);
        }
      }
      for (const QString& key : c.keys()) dc.keys.push_back(key.toStdString());
      dw.controls.push_back(dc);
    }
    windows.push_back(dw);
  }
  return windows;
}
