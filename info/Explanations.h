// The explanation window's texts, one per topic. Paragraphs are separated by a carriage return
// alone; the label wraps the lines. Each text must fit its label in the window's font, which the
// tests measure: a longer wording needs a taller label.
#pragma once

namespace explanations {

// The processor topic, in three paragraphs: the requirement, then what a red light means (the Mac
// cannot be upgraded to fit) and what a yellow one means (a fitting but slow CPU).
inline constexpr const char* kCPU =
    "OS X 10.8 Mountain Lion setzt einen Mac mit einem Intel-Prozessor vom Typ Core 2 Duo, Core i3, "
    "Core i5, Core i7 oder Xeon voraus; alle diese Prozessoren arbeiten mit 64 Bit. Auf Macs mit "
    "PowerPC-Prozessor (G3, G4, G5) läuft das System nicht.\r"
    "Wenn Sie hier eine rote Ampel bekommen, ist Ihr Mac nicht für Mountain Lion geeignet und lässt "
    "sich auch nicht entsprechend aufrüsten. Sie benötigen dann einen neuen Mac mit einer "
    "64-Bit-fähigen Intel-CPU.\r"
    "Wenn Sie hier eine gelbe Ampel bekommen, hat Ihr Mac zwar eine geeignete 64-Bit-CPU von Intel, "
    "ihre Taktfrequenz liegt aber an der unteren Grenze. Mountain Lion wird funktionieren, allerdings "
    "langsam. Es lohnt sich, über einen schnelleren Mac nachzudenken.";

// Memory, in three paragraphs: the minimum and advised sizes with a caution about upgrades, then
// the red light (too little memory) and the yellow light (an upgrade is advised).
inline constexpr const char* kRAM =
    "Apple schreibt mindestens zwei Gigabyte Arbeitsspeicher vor. In der Praxis sollten es aber "
    "wenigstens vier Gigabyte sein; ab acht Gigabyte läuft Mountain Lion in jeder Situation flüssig. "
    "Vorsicht: Nicht jeder Mac lässt sich auf acht Gigabyte aufrüsten. Fragen Sie deshalb vorher "
    "Ihren Händler.\r"
    "Wenn Sie hier eine rote Ampel bekommen, hat Ihr Mac zu wenig Arbeitsspeicher. Sie müssen ihn "
    "aufrüsten.\r"
    "Wenn Sie hier eine gelbe Ampel bekommen, empfehlen wir Ihnen, den Arbeitsspeicher zu erweitern, "
    "damit Mountain Lion flüssig läuft.";

// Disk space, in three paragraphs: ten gigabytes free plus about a tenth of the capacity, then the
// red light (make room or fit a larger disk) and the yellow light (make room).
inline constexpr const char* kHD =
    "Für die Installation von Mountain Lion brauchen Sie mindestens zehn Gigabyte freien "
    "Speicherplatz auf der Festplatte. Darüber hinaus sollten etwa zehn Prozent ihrer "
    "Gesamtkapazität frei bleiben, denn das System benötigt zusätzlichen Platz für seine interne "
    "Verwaltung und für den virtuellen Speicher.\r"
    "Wenn Sie hier eine rote Ampel bekommen, schaffen Sie Platz, indem Sie nicht mehr benötigte "
    "Dateien oder Programme löschen, oder ersetzen Sie die Festplatte durch eine größere.\r"
    "Wenn Sie hier eine gelbe Ampel bekommen, sollten Sie ebenfalls Platz schaffen, damit das "
    "System und der virtuelle Speicher reibungslos arbeiten können.";

// Video memory, in three paragraphs: no stated requirement but advised sizes of 64 and 256
// megabytes, then the red light and the yellow light (exchange the graphics card where possible).
inline constexpr const char* kVRAM =
    "Apple macht für den Grafikspeicher keine Vorgaben. Er sollte aber mindestens 64 Megabyte "
    "umfassen; ab 256 Megabyte arbeitet die Hardwarebeschleunigung des Systems am besten.\r"
    "Wenn Sie hier eine rote Ampel bekommen, ist Ihr Mac nicht für Lion geeignet. Es lohnt sich, "
    "über einen neuen Mac nachzudenken.\r"
    "Wenn Sie hier eine gelbe Ampel bekommen, wird Mountain Lion funktionieren, die "
    "Hardwarebeschleunigung der Grafikkarte wird aber nicht voll genutzt. Tauschen Sie die "
    "Grafikkarte aus, sofern Ihr Mac das zulässt.";

// OpenCL is optional, so this text has only two paragraphs and explains only the yellow light; it
// names no red light.
inline constexpr const char* kOpenCL =
    "OpenCL ist eine Technik in Mountain Lion, mit der rechenintensive Programme die Leistung der "
    "Grafikkarte nutzen. Eine OpenCL-fähige Grafikkarte ist für den Betrieb von Mountain Lion nicht "
    "erforderlich, kann manche Programme aber erheblich beschleunigen.\r"
    "Wenn Sie hier eine gelbe Ampel bekommen, sollten Sie erwägen, die Grafikkarte auszutauschen, "
    "sofern Ihr Mac das zulässt (etwa bei einem Mac Pro).";

// The 64-bit topic, in two paragraphs; the second covers only the red light, since a CPU without
// 64-bit mode rules out installation.
inline constexpr const char* k64 =
    "Mountain Lion setzt zwingend den 64-Bit-Modus aktueller Intel-Prozessoren voraus. Programme "
    "mit sehr großem Speicherbedarf, etwa Photoshop oder Software für 3D-Rendering, profitieren "
    "deutlich vom 64-Bit-Modus – allerdings nur, wenn zugleich mehr als vier Gigabyte "
    "Arbeitsspeicher eingebaut sind.\r"
    "Wenn Sie hier eine rote Ampel sehen, ist die CPU Ihres Macs nicht 64-Bit-fähig. Mountain Lion "
    "lässt sich dann nicht installieren; Sie benötigen einen neueren Mac.";

// PowerPC programs: no light is explained here; the second paragraph points to the scan for such
// programs and says what to do with each one listed.
inline constexpr const char* kRosetta =
    "Mountain Lion läuft nur auf Macs mit Intel-Prozessor. Ältere Programme für PowerPC-Prozessoren "
    "funktionieren unter diesem System nicht mehr.\r"
    "Hier können Sie Ihren Mac nach PowerPC-Programmen durchsuchen. Möchten Sie ein aufgeführtes "
    "Programm weiterhin nutzen, müssen Sie es durch ein anderes Programm oder durch eine neuere "
    "Version ersetzen.";

// The App Store topic, in three paragraphs: how to get the store and an account, then the red
// light alone; the version the text names is 10.6.6.
inline constexpr const char* kAppStore =
    "Für die Installation von Mountain Lion benötigen Sie den Mac App Store.\r"
    "Installieren Sie dazu zuerst OS X 10.6.6 oder neuer; damit kommt der App Store auf Ihren Mac. "
    "Legen Sie anschließend ein Konto im Mac App Store an, oder verwenden Sie eine vorhandene "
    "Apple-ID, etwa die aus iTunes.\r"
    "Wenn Sie hier eine rote Ampel bekommen, fehlt der Mac App Store. Aktualisieren Sie Ihr System "
    "auf mindestens OS X 10.6.6.";

// The system version topic, in two paragraphs: the required 10.6.6 and why it is needed, then the
// red light alone.
inline constexpr const char* kOS =
    "Bevor Sie OS X 10.8 Mountain Lion installieren können, müssen Sie Ihr System mindestens auf "
    "OS X 10.6.6 (Snow Leopard) aktualisieren. Diese Version bringt den App Store und die "
    "Systemfunktionen mit, die das Installationsprogramm von Mountain Lion benötigt.\r"
    "Wenn Sie hier eine rote Ampel bekommen, ist Ihr aktuelles System nicht für die Installation "
    "von Mountain Lion geeignet. Aktualisieren Sie es auf mindestens OS X 10.6.6.";

// The model topic, in two paragraphs: the exclusion of older models even when they meet the other
// requirements, then the red light alone.
inline constexpr const char* kModell =
    "Apple unterstützt bestimmte Mac-Modelle nicht mehr und schließt einige ältere Baujahre aus, "
    "meist Geräte aus der Zeit vor 2007. Davon sind auch Modelle betroffen, die theoretisch alle "
    "technischen Voraussetzungen von OS X 10.8 erfüllen, etwa der Mac Pro 1,x und 2,x.\r"
    "Wenn Sie hier eine rote Ampel bekommen, ist Ihr Mac zu alt: Apple verweigert die Installation "
    "von OS X 10.8 Mountain Lion. Sie benötigen einen neueren Mac.";

// 32-bit kernel extensions: like the PowerPC text, this explains the scan rather than a light. Its
// last sentence refers to the list's ID column, so that column's heading and this wording must
// stay in step.
inline constexpr const char* kKEXT =
    "Systemerweiterungen mit 32 Bit funktionieren unter Mountain Lion nicht mehr.\r"
    "Hier können Sie Ihren Mac nach 32-Bit-Systemerweiterungen durchsuchen. Werden Erweiterungen "
    "aufgeführt, funktionieren manche Programme oder Geräte (UMTS-Modems, Drucker, Scanner, "
    "Festplatten und Ähnliches) unter Umständen nicht mehr. Wenden Sie sich in diesem Fall an den "
    "Hersteller der Erweiterung; einen Hinweis auf ihn gibt die Spalte „ID“ der Liste.";

}  // namespace explanations
