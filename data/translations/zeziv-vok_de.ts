<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>vok::AboutWindow</name>
    <message>
        <source>2026, the Zeziv vok developers</source>
        <translation>2026, die Entwickler von Zeziv vok</translation>
    </message>
    <message>
        <source>write to us through the project&apos;s issue tracker</source>
        <translation>schreibt uns über den Issue-Tracker des Projekts</translation>
    </message>
    <message>
        <source>more tools for the game:</source>
        <translation>mehr Werkzeuge für das Spiel:</translation>
    </message>
    <message>
        <source>the project&apos;s own pages</source>
        <translation>die eigenen Seiten des Projekts</translation>
    </message>
    <message>
        <source>thanks to the player who explained</source>
        <translation>danke an den Spieler, der uns</translation>
    </message>
    <message>
        <source>the sprite file format</source>
        <translation>das Format der Sprite-Datei erklärt</translation>
    </message>
    <message>
        <source>and wrote the first routines</source>
        <translation>und die ersten Routinen</translation>
    </message>
    <message>
        <source>for weapon plugins</source>
        <translation>für Waffen-Plugins geschrieben hat</translation>
    </message>
    <message>
        <source>(who prefers to stay unnamed)</source>
        <translation>(und lieber ungenannt bleibt)</translation>
    </message>
    <message>
        <source>the powerlevel file format</source>
        <translation>das Format der Powerlevel-Datei erklärt</translation>
    </message>
    <message>
        <source>thanks to everyone who helped with weapon editing</source>
        <translation>danke an alle, die beim Waffen-Editieren geholfen haben</translation>
    </message>
    <message>
        <source>press enter to close ... </source>
        <translation>Enter drücken zum Schließen ... </translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>vok::Clipboard</name>
    <message>
        <source>The picture on the clipboard</source>
        <translation>Das Bild in der Zwischenablage</translation>
    </message>
    <message>
        <source>Unsupported clipboard format</source>
        <translation>Format der Zwischenablage wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>vok::ConstantsWindow</name>
    <message>
        <source>Aiming</source>
        <translation>Zielen</translation>
    </message>
    <message>
        <source>Ninja rope</source>
        <translation>Ninja-Seil</translation>
    </message>
    <message>
        <source>cpu ai</source>
        <translation>CPU-KI</translation>
    </message>
    <message>
        <source>bonuses</source>
        <translation>Boni</translation>
    </message>
    <message>
        <source>other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>custom ...</source>
        <translation>eigene ...</translation>
    </message>
    <message>
        <source>open</source>
        <translation>laden</translation>
    </message>
    <message>
        <source>save</source>
        <translation>sichern</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>no bottom limit</source>
        <translation>unten offen</translation>
    </message>
    <message>
        <source>may not work correct yet ...</source>
        <translation>klappt vielleicht noch nicht richtig ...</translation>
    </message>
    <message>
        <source>invert gravity</source>
        <translation>Schwerkraft umkehren</translation>
    </message>
    <message>
        <source>good</source>
        <translation>gut</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>weapon bonus settings : </source>
        <translation>Einstellungen Waffenbonus : </translation>
    </message>
    <message>
        <source>health bonus settings : </source>
        <translation>Einstellungen Gesundheitsbonus : </translation>
    </message>
    <message>
        <source>The last open of %1 failed, so the constants have no zeziv.exe to be saved into: open it again before saving.</source>
        <translation>Das letzte Öffnen von %1 ist fehlgeschlagen, daher haben die Konstanten keine zeziv.exe, in die sie gespeichert werden können: öffne sie vor dem Speichern erneut.</translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened yet: open it before saving the constants into it.</source>
        <translation>Noch keine zeziv.exe geöffnet: öffne sie, bevor du die Konstanten hineinspeicherst.</translation>
    </message>
    <message>
        <source>zeziv.exe backup created to : </source>
        <translation>Sicherung der zeziv.exe angelegt unter : </translation>
    </message>
    <message>
        <source><byte value="xd"/>backup is created only once, <byte value="xd"/>this means that if you save again new backup will not be created <byte value="xd"/>except if you delete old one ...</source>
        <translation><byte value="xd"/>die Sicherung wird nur einmal angelegt, <byte value="xd"/>das heißt, beim nächsten Speichern wird keine neue Sicherung angelegt, <byte value="xd"/>außer du löschst die alte ...</translation>
    </message>
    <message>
        <source>No zeziv.dat has been opened yet: open it before saving the blood value into it.</source>
        <translation>Noch keine zeziv.dat geöffnet: öffne sie, bevor du den Blutwert hineinspeicherst.</translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened on the &quot;custom ...&quot; tab yet: open it before saving a value into it.</source>
        <translation>Auf dem Reiter „eigene ...“ ist noch keine zeziv.exe geöffnet: öffne sie, bevor du einen Wert hineinspeicherst.</translation>
    </message>
    <message>
        <source>Blood</source>
        <translation>Blut</translation>
    </message>
    <message>
        <source>%1 holds a blood value of %2, above the %3 that is stored: it is shown, and saved, as %3.</source>
        <translation>%1 enthält einen Blutwert von %2, mehr als die %3, die gespeichert werden: er wird als %3 angezeigt und gespeichert.</translation>
    </message>
</context>
<context>
    <name>vok::EditHistory</name>
    <message>
        <source>undo</source>
        <translation>rückgängig</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>wiederholen</translation>
    </message>
    <message>
        <source> (file changed on disk)</source>
        <translation> (Datei auf der Platte geändert)</translation>
    </message>
</context>
<context>
    <name>vok::ErrorReportBox</name>
    <message>
        <source>close</source>
        <translation>schließen</translation>
    </message>
    <message>
        <source> reported Error : </source>
        <translation> meldet einen Fehler : </translation>
    </message>
    <message>
        <source>terminate program</source>
        <translation>Programm beenden</translation>
    </message>
</context>
<context>
    <name>vok::FieldRows</name>
    <message>
        <source>bottom right</source>
        <translation>unten rechts</translation>
    </message>
    <message>
        <source>top right</source>
        <translation>oben rechts</translation>
    </message>
    <message>
        <source>bottom left</source>
        <translation>unten links</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>oben links</translation>
    </message>
    <message>
        <source>Change weapon right</source>
        <translation>Waffe wechseln rechts</translation>
    </message>
    <message>
        <source>Change weapon left</source>
        <translation>Waffe wechseln links</translation>
    </message>
    <message>
        <source>Fire button press</source>
        <translation>Feuertaste drücken</translation>
    </message>
    <message>
        <source>Change button press</source>
        <translation>Wechseltaste drücken</translation>
    </message>
    <message>
        <source>Jump button press</source>
        <translation>Sprungtaste drücken</translation>
    </message>
    <message>
        <source>Fire button release</source>
        <translation>Feuertaste loslassen</translation>
    </message>
    <message>
        <source>Change button release</source>
        <translation>Wechseltaste loslassen</translation>
    </message>
    <message>
        <source>Jump button release</source>
        <translation>Sprungtaste loslassen</translation>
    </message>
    <message>
        <source>gravity</source>
        <translation>Schwerkraft</translation>
    </message>
    <message>
        <source>x speed</source>
        <translation>x-Tempo</translation>
    </message>
    <message>
        <source>y speed</source>
        <translation>y-Tempo</translation>
    </message>
    <message>
        <source>max length</source>
        <translation>max. Länge</translation>
    </message>
    <message>
        <source>min length</source>
        <translation>min. Länge</translation>
    </message>
    <message>
        <source>color 1</source>
        <translation>Farbe 1</translation>
    </message>
    <message>
        <source>color 2</source>
        <translation>Farbe 2</translation>
    </message>
    <message>
        <source>gravity on all bonuses</source>
        <translation>Schwerkraft aller Boni</translation>
    </message>
    <message>
        <source>sprite</source>
        <translation>Sprite</translation>
    </message>
    <message>
        <source>explosion type</source>
        <translation>Explosionsart</translation>
    </message>
    <message>
        <source>Max extra time</source>
        <translation>Max. Extrazeit</translation>
    </message>
    <message>
        <source>Min time</source>
        <translation>Min. Zeit</translation>
    </message>
    <message>
        <source>laser weapon number</source>
        <translation>Nummer der Laserwaffe</translation>
    </message>
    <message>
        <source>blood limit in menu</source>
        <translation>Blutgrenze im Menü</translation>
    </message>
    <message>
        <source>worm gravity</source>
        <translation>Wurm-Schwerkraft</translation>
    </message>
    <message>
        <source>How should the object explode</source>
        <translation>Wie soll das Objekt explodieren</translation>
    </message>
    <message>
        <source>data type : </source>
        <translation>Datentyp : </translation>
    </message>
    <message>
        <source>start offset</source>
        <translation>Start-Offset</translation>
    </message>
    <message>
        <source>value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Distribution</source>
        <translation>Streuung</translation>
    </message>
    <message>
        <source>Blow away on hit</source>
        <translation>Wegblasen bei Treffer</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Speed variation</source>
        <translation>Tempo-Schwankung</translation>
    </message>
    <message>
        <source>Speed multiply on bounce</source>
        <translation>Tempo-Faktor beim Abprallen</translation>
    </message>
    <message>
        <source>Hit damage</source>
        <translation>Trefferschaden</translation>
    </message>
    <message>
        <source>Create on explosion</source>
        <translation>Erzeugen bei Explosion</translation>
    </message>
    <message>
        <source>Time to explode</source>
        <translation>Zeit bis zur Explosion</translation>
    </message>
    <message>
        <source>Explode time variation</source>
        <translation>Schwankung der Explosionszeit</translation>
    </message>
    <message>
        <source>Worm detect range</source>
        <translation>Wurm-Erkennungsweite</translation>
    </message>
    <message>
        <source>Blood when hitting worm</source>
        <translation>Blut bei Wurmtreffer</translation>
    </message>
    <message>
        <source>Gravity</source>
        <translation>Schwerkraft</translation>
    </message>
    <message>
        <source>Map change on hit</source>
        <translation>Kartenänderung bei Treffer</translation>
    </message>
    <message>
        <source>Splinter ammount</source>
        <translation>Splitter-Anzahl</translation>
    </message>
    <message>
        <source>Splinter color</source>
        <translation>Splitterfarbe</translation>
    </message>
    <message>
        <source>Splinter type</source>
        <translation>Splitterart</translation>
    </message>
    <message>
        <source>Leave object trail</source>
        <translation>Objektspur hinterlassen</translation>
    </message>
    <message>
        <source>Delay between objects</source>
        <translation>Pause zwischen Objekten</translation>
    </message>
    <message>
        <source>Leave blood trail</source>
        <translation>Blutspur hinterlassen</translation>
    </message>
    <message>
        <source>Delay between blood particles</source>
        <translation>Pause zwischen Bluttropfen</translation>
    </message>
    <message>
        <source>Remove on worm hit</source>
        <translation>Entfernen bei Wurmtreffer</translation>
    </message>
    <message>
        <source>Explode when stopped</source>
        <translation>Explodieren beim Stillstand</translation>
    </message>
    <message>
        <source>Explode when hitting worm</source>
        <translation>Explodieren bei Wurmtreffer</translation>
    </message>
    <message>
        <source>Color of bullets</source>
        <translation>Farbe der Kugeln</translation>
    </message>
    <message>
        <source>Start frame</source>
        <translation>Startbild</translation>
    </message>
    <message>
        <source>Additional frames</source>
        <translation>Weitere Bilder</translation>
    </message>
    <message>
        <source>Draw on map</source>
        <translation>Auf Karte zeichnen</translation>
    </message>
    <message>
        <source>Blown away by explosives</source>
        <translation>Von Sprengstoff weggeblasen</translation>
    </message>
    <message>
        <source>The distribution of the objects. 0 - The objects go straight, 32767 - The objects go in many directions.</source>
        <translation>Die Streuung der Objekte. 0 - Die Objekte fliegen geradeaus, 32767 - Die Objekte fliegen in alle Richtungen.</translation>
    </message>
    <message>
        <source>Number of objects to fire</source>
        <translation>Anzahl abgefeuerter Objekte</translation>
    </message>
    <message>
        <source>Initial speed</source>
        <translation>Anfangstempo</translation>
    </message>
    <message>
        <source>(Max) start speed. Only works when scatter type is set to all directions.</source>
        <translation>(Max.) Starttempo. Wirkt nur, wenn als Streuart alle Richtungen eingestellt sind.</translation>
    </message>
    <message>
        <source>Acceleration add</source>
        <translation>Beschleunigung addieren</translation>
    </message>
    <message>
        <source>how the weaponspeed increases / decreases over time</source>
        <translation>wie das Waffentempo mit der Zeit zu- / abnimmt</translation>
    </message>
    <message>
        <source>Acceleration multiply</source>
        <translation>Beschleunigung multiplizieren</translation>
    </message>
    <message>
        <source>how the weapon accelerates
&lt;100=slower
100=no change
100=faster</source>
        <translation>wie die Waffe beschleunigt
&lt;100=langsamer
100=keine Änderung
100=schneller</translation>
    </message>
    <message>
        <source>Recoil</source>
        <translation>Rückstoß</translation>
    </message>
    <message>
        <source>how much you are blown back when you fire </source>
        <translation>wie weit es dich beim Schießen zurückhaut </translation>
    </message>
    <message>
        <source>how much should explosion push away other objects when exploding</source>
        <translation>wie stark die Explosion andere Objekte wegschubsen soll</translation>
    </message>
    <message>
        <source>when object will bounce it will multiply speed with this number</source>
        <translation>prallt das Objekt ab, wird sein Tempo mit dieser Zahl multipliziert</translation>
    </message>
    <message>
        <source>Direct damage projectiles do when hitting player worms.</source>
        <translation>Direkter Schaden, den Geschosse bei Treffern an Spielerwürmern anrichten.</translation>
    </message>
    <message>
        <source>Maximum wait time to explosion</source>
        <translation>Längste Wartezeit bis zur Explosion</translation>
    </message>
    <message>
        <source>Maximum (negative) variation in time to explosion.</source>
        <translation>Größte (negative) Schwankung der Zeit bis zur Explosion.</translation>
    </message>
    <message>
        <source>how far away is object from worm when explodes (this is also starting distance from worm that shooted object)</source>
        <translation>wie weit das Objekt beim Explodieren vom Wurm weg ist (das ist auch der Startabstand vom Wurm, der es abgeschossen hat)</translation>
    </message>
    <message>
        <source>Remove object when it hits a worm. Hit damage must be &gt; 0 for this to work</source>
        <translation>Objekt entfernen, wenn es einen Wurm trifft. Dafür muss der Trefferschaden &gt; 0 sein</translation>
    </message>
    <message>
        <source>Explode when hitting ground</source>
        <translation>Explodieren bei Bodentreffer</translation>
    </message>
    <message>
        <source>Explode when hitting ground ...</source>
        <translation>Explodieren bei Bodentreffer ...</translation>
    </message>
    <message>
        <source>Explode when hitting worm.</source>
        <translation>Explodieren bei Wurmtreffer.</translation>
    </message>
    <message>
        <source>The amount of blood that an object causes to the target player</source>
        <translation>Wie viel Blut ein Objekt beim getroffenen Spieler fließen lässt</translation>
    </message>
    <message>
        <source>Collide with other objects</source>
        <translation>Mit anderen Objekten kollidieren</translation>
    </message>
    <message>
        <source>will collide with other weapons / objects ?</source>
        <translation>kollidiert mit anderen Waffen / Objekten ?</translation>
    </message>
    <message>
        <source>Blown away by explosions</source>
        <translation>Von Explosionen weggeblasen</translation>
    </message>
    <message>
        <source>Is the object&apos;s speed and direction affected by other explosions.</source>
        <translation>Ob Tempo und Richtung des Objekts von anderen Explosionen beeinflusst werden.</translation>
    </message>
    <message>
        <source>Affected by worm motion</source>
        <translation>Von Wurmbewegung beeinflusst</translation>
    </message>
    <message>
        <source>When checked, the weapon moves faster if the worm moves too </source>
        <translation>Wenn angehakt, fliegt die Waffe schneller, wenn der Wurm sich auch bewegt </translation>
    </message>
    <message>
        <source>The gravity on the weapon
5000=Large gravity
0 = no gravity
-5000=Large negative gravity (it will go up) </source>
        <translation>Die Schwerkraft auf die Waffe
5000=große Schwerkraft
0 = keine Schwerkraft
-5000=große negative Schwerkraft (sie fliegt nach oben) </translation>
    </message>
    <message>
        <source>Loading time</source>
        <translation>Ladezeit</translation>
    </message>
    <message>
        <source>Shots per charge</source>
        <translation>Schüsse pro Ladung</translation>
    </message>
    <message>
        <source>Delay between shots</source>
        <translation>Pause zwischen Schüssen</translation>
    </message>
    <message>
        <source>Laser sight</source>
        <translation>Laservisier</translation>
    </message>
    <message>
        <source>Leave shells</source>
        <translation>Hülsen hinterlassen</translation>
    </message>
    <message>
        <source>how often the weapon leaves shells behind</source>
        <translation>wie oft die Waffe Hülsen hinterlässt</translation>
    </message>
    <message>
        <source>Time to show firecone</source>
        <translation>Dauer des Mündungsfeuers</translation>
    </message>
    <message>
        <source>number of frames the firecone is visible </source>
        <translation>Anzahl Bilder, die das Mündungsfeuer zu sehen ist </translation>
    </message>
    <message>
        <source>Map change/Dirt effect on explosion.</source>
        <translation>Kartenänderung/Dreckeffekt bei Explosion.</translation>
    </message>
    <message>
        <source>Splinter amount</source>
        <translation>Splitter-Anzahl</translation>
    </message>
    <message>
        <source>Amount of splinter (new objects created on explosion)</source>
        <translation>Anzahl Splitter (neue Objekte, die bei der Explosion entstehen)</translation>
    </message>
    <message>
        <source>Color index of the splinter (if it is a particle). Will overwrite the color of the actual created object.</source>
        <translation>Farbindex der Splitter (wenn sie Partikel sind). Überschreibt die Farbe des tatsächlich erzeugten Objekts.</translation>
    </message>
    <message>
        <source>Type of object created as splinter. See useful lists (objects).</source>
        <translation>Art des Objekts, das als Splitter entsteht. Siehe nützliche Listen (Objekte).</translation>
    </message>
    <message>
        <source>Splinter scatter type</source>
        <translation>Streuart der Splitter</translation>
    </message>
    <message>
        <source>Type of particles to leave</source>
        <translation>Art der hinterlassenen Partikel</translation>
    </message>
    <message>
        <source>Delay between particles</source>
        <translation>Pause zwischen Partikeln</translation>
    </message>
    <message>
        <source>Type of particle trail</source>
        <translation>Art der Partikelspur</translation>
    </message>
    <message>
        <source>Sound on launch</source>
        <translation>Geräusch beim Abschuss</translation>
    </message>
    <message>
        <source>Loop sound while shooting</source>
        <translation>Geräusch beim Schießen wiederholen</translation>
    </message>
    <message>
        <source>Sound on explosion</source>
        <translation>Geräusch bei Explosion</translation>
    </message>
    <message>
        <source>Type of shot</source>
        <translation>Schussart</translation>
    </message>
    <message>
        <source>Start frame of animation, bullet sprite. If set to 0, it is a particle object.</source>
        <translation>Startbild der Animation, Sprite der Kugel. Bei 0 ist es ein Partikelobjekt.</translation>
    </message>
    <message>
        <source>Number of additional frames in the animation loop.</source>
        <translation>Anzahl weiterer Bilder in der Animationsschleife.</translation>
    </message>
    <message>
        <source>Loop animation</source>
        <translation>Animation wiederholen</translation>
    </message>
    <message>
        <source>shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>shell delay</source>
        <translation>Hülsen-Pause</translation>
    </message>
    <message>
        <source>reload sound</source>
        <translation>Nachladegeräusch</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>this is weapon name</source>
        <translation>das ist der Name der Waffe</translation>
    </message>
    <message>
        <source>weapon index</source>
        <translation>Waffenindex</translation>
    </message>
    <message>
        <source>this is real weapon index (you can&apos;t set this yet !)</source>
        <translation>das ist der echte Waffenindex (den kannst du noch nicht setzen !)</translation>
    </message>
    <message>
        <source>weapon number</source>
        <translation>Waffennummer</translation>
    </message>
    <message>
        <source>this is weapon index used by this program</source>
        <translation>das ist der Waffenindex, den dieses Programm benutzt</translation>
    </message>
</context>
<context>
    <name>vok::FileBrowser</name>
    <message>
        <source>browser</source>
        <translation>Dateibrowser</translation>
    </message>
</context>
<context>
    <name>vok::FileDropTarget</name>
    <message>
        <source>%1: the path is %2 characters long; a dropped file opens only with a path of at most %3 characters. Move it to a shorter path, or open it with the window&apos;s own &quot;open&quot;.</source>
        <translation>%1: der Pfad ist %2 Zeichen lang; eine abgelegte Datei öffnet sich nur mit einem Pfad von höchstens %3 Zeichen. Verschiebe sie auf einen kürzeren Pfad oder öffne sie mit „öffnen“ des Fensters.</translation>
    </message>
</context>
<context>
    <name>vok::FontWindow</name>
    <message>
        <source>open exe</source>
        <translation>exe öffnen</translation>
    </message>
    <message>
        <source>save exe</source>
        <translation>exe speichern</translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation>bmp öffnen</translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation>bmp speichern</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>kopieren</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>einfügen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>draw transparent</source>
        <translation>transparent zeichnen</translation>
    </message>
    <message>
        <source>&lt;&lt; restore default font</source>
        <translation>&lt;&lt; Standardschrift zurück</translation>
    </message>
    <message>
        <source>no game executable has been opened: choose it with &quot;open exe&quot; first</source>
        <translation>keine Spiel-exe geöffnet: wähle sie zuerst mit „exe öffnen“</translation>
    </message>
    <message>
        <source>press open exe</source>
        <comment>game font: ASCII only</comment>
        <translation>exe oeffnen</translation>
    </message>
    <message>
        <source>to open the font</source>
        <comment>game font: ASCII only</comment>
        <translation>fuer die Schrift</translation>
    </message>
</context>
<context>
    <name>vok::Game</name>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source>zeziv.exe was not found in %1</source>
        <translation>zeziv.exe wurde nicht gefunden in %1</translation>
    </message>
    <message>
        <source>DOSBox was not found: install it with apt-get install dosbox</source>
        <translation>DOSBox wurde nicht gefunden: installiere es mit apt-get install dosbox</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be started</source>
        <translation>%1 konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>vok::Guard</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>vok::Launcher</name>
    <message>
        <source>edit sprites</source>
        <translation>Sprites bearbeiten</translation>
    </message>
    <message>
        <source>level editor</source>
        <translation>Level-Editor</translation>
    </message>
    <message>
        <source>font editor</source>
        <translation>Schrift-Editor</translation>
    </message>
    <message>
        <source>weapon editor</source>
        <translation>Waffen-Editor</translation>
    </message>
    <message>
        <source>object editor</source>
        <translation>Objekt-Editor</translation>
    </message>
    <message>
        <source>hacks</source>
        <translation>Hacks</translation>
    </message>
    <message>
        <source>file browser</source>
        <translation>Dateibrowser</translation>
    </message>
    <message>
        <source>about this program</source>
        <translation>über dieses Programm</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>beenden</translation>
    </message>
    <message>
        <source>run zeziv</source>
        <translation>zeziv starten</translation>
    </message>
</context>
<context>
    <name>vok::LevelWindow</name>
    <message>
        <source>warning ! file size is wrong ! attempting to open anyway ...

%1 is %2 bytes; a powerlevel is %3.</source>
        <translation>Achtung ! Dateigröße falsch ! versuche trotzdem zu öffnen ...

%1 hat %2 Bytes; ein Powerlevel hat %3.</translation>
    </message>
    <message>
        <source>Level editor</source>
        <translation>Level-Editor</translation>
    </message>
    <message>
        <source>Powerlevel editor</source>
        <translation>Powerlevel-Editor</translation>
    </message>
    <message>
        <source>open lev</source>
        <translation>lev öffnen</translation>
    </message>
    <message>
        <source>save lev</source>
        <translation>lev speichern</translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation>bmp öffnen</translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation>bmp speichern</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>kopieren</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>einfügen</translation>
    </message>
    <message>
        <source>open</source>
        <translation>öffnen</translation>
    </message>
    <message>
        <source>save</source>
        <translation>speichern</translation>
    </message>
    <message>
        <source>Palette : </source>
        <translation>Palette : </translation>
    </message>
    <message>
        <source>load</source>
        <translation>laden</translation>
    </message>
    <message>
        <source>load bitmap palette</source>
        <translation>Palette einer Bitmap laden</translation>
    </message>
    <message>
        <source>save bitmap palette</source>
        <translation>Palette als Bitmap speichern</translation>
    </message>
    <message>
        <source>from</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>load palette from zeziv.exe</source>
        <translation>Palette aus zeziv.exe laden</translation>
    </message>
    <message>
        <source>install</source>
        <translation>einbauen</translation>
    </message>
    <message>
        <source>save palette to zeziv.exe</source>
        <translation>Palette in zeziv.exe speichern</translation>
    </message>
    <message>
        <source>lev vok : Level editor</source>
        <translation>lev vok : Level-Editor</translation>
    </message>
    <message>
        <source>save bmp writes a 504 x 350 bitmap of 8 bits with the game&apos;s display palette</source>
        <translation>bmp speichern: 504 x 350 Pixel, 8 Bit, Anzeigepalette des Spiels</translation>
    </message>
    <message>
        <source>lev vok : Powerlevel editor</source>
        <translation>lev vok : Powerlevel-Editor</translation>
    </message>
    <message>
        <source>save bmp writes a 504 x 350 bitmap of 8 bits with the powerlevel palette below</source>
        <translation>bmp speichern: 504 x 350 Pixel, 8 Bit, Powerlevel-Palette unten</translation>
    </message>
</context>
<context>
    <name>vok::ObjectWindow</name>
    <message>
        <source>load</source>
        <translation>laden</translation>
    </message>
    <message>
        <source>save</source>
        <translation>speichern</translation>
    </message>
    <message>
        <source>object Plugin</source>
        <translation>Objekt-Plugin</translation>
    </message>
    <message>
        <source> waiting ...</source>
        <translation> warte ...</translation>
    </message>
    <message>
        <source>object 1</source>
        <translation>Objekt 1</translation>
    </message>
    <message>
        <source>object 2</source>
        <translation>Objekt 2</translation>
    </message>
    <message>
        <source>object 3</source>
        <translation>Objekt 3</translation>
    </message>
    <message>
        <source> objects loaded !</source>
        <translation> Objekte geladen !</translation>
    </message>
    <message>
        <source>No zeziv.exe has been loaded yet: load it before saving the objects into it.</source>
        <translation>Noch keine zeziv.exe geladen: lade sie, bevor du die Objekte hineinspeicherst.</translation>
    </message>
    <message>
        <source> objects saved !</source>
        <translation> Objekte gespeichert !</translation>
    </message>
</context>
<context>
    <name>vok::SpriteWindow</name>
    <message>
        <source>chr vok - the sprite converter of Zeziv vok</source>
        <translation>chr vok - der Sprite-Wandler von Zeziv vok</translation>
    </message>
    <message>
        <source>2026 - the Zeziv vok developers</source>
        <translation>2026 - die Entwickler von Zeziv vok</translation>
    </message>
    <message>
        <source>questions and reports go to the Zeziv vok developers</source>
        <translation>Fragen und Meldungen an die Entwickler von Zeziv vok</translation>
    </message>
    <message>
        <source>Zeziv vok also edits levels, the font, weapons, objects and constants</source>
        <translation>Zeziv vok bearbeitet auch Levels, die Schrift, Waffen, Objekte und Konstanten</translation>
    </message>
    <message>
        <source>thanks to everyone who worked out the sprite file format</source>
        <translation>danke an alle, die das Format der Sprite-Datei geknackt haben</translation>
    </message>
    <message>
        <source>images exported are 8 - bit and contain default zeziv palette </source>
        <translation>exportierte Bilder sind 8 - Bit und haben die Standardpalette von zeziv </translation>
    </message>
    <message>
        <source>you can also import true color bitmaps, in that case </source>
        <translation>du kannst auch Truecolor-Bitmaps importieren, dann </translation>
    </message>
    <message>
        <source>image will be converted to 8 bit ... </source>
        <translation>wird das Bild in 8 Bit umgewandelt ... </translation>
    </message>
    <message>
        <source>open chr</source>
        <translation>chr öffnen</translation>
    </message>
    <message>
        <source>save chr</source>
        <translation>chr speichern</translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation>bmp öffnen</translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation>bmp speichern</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>kopieren</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>einfügen</translation>
    </message>
    <message>
        <source> weapon object index </source>
        <translation> Index des Waffenobjekts </translation>
    </message>
    <message>
        <source> notes </source>
        <translation> Hinweise </translation>
    </message>
</context>
<context>
    <name>vok::TableEditor</name>
    <message>
        <source> ERROR !</source>
        <translation> FEHLER !</translation>
    </message>
</context>
<context>
    <name>vok::TableWindow</name>
    <message>
        <source>(no name)</source>
        <translation>(kein Name)</translation>
    </message>
</context>
<context>
    <name>vok::UserInterface</name>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save As - </source>
        <translation>Speichern unter - </translation>
    </message>
    <message>
        <source>These windows hold changes that are not saved:

%1

Save them first?</source>
        <translation>Diese Fenster haben ungespeicherte Änderungen:

%1

Zuerst speichern?</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 has changed on disk since this window read it.

Overwrite: write this window&apos;s edits into it; what the other program changed elsewhere stays, and the window then shows it.
Reload: read it again and drop this window&apos;s edits.
Cancel: write nothing.</source>
        <translation>%1 wurde auf der Platte geändert, seit dieses Fenster sie gelesen hat.

Überschreiben: die Änderungen dieses Fensters hineinschreiben; was das andere Programm anderswo geändert hat, bleibt, und das Fenster zeigt es dann.
Neu laden: neu lesen und die Änderungen dieses Fensters verwerfen.
Abbrechen: nichts schreiben.</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
</context>
<context>
    <name>vok::WeaponWindow</name>
    <message>
        <source>open</source>
        <translation>öffnen</translation>
    </message>
    <message>
        <source>save</source>
        <translation>speichern</translation>
    </message>
    <message>
        <source>weapon plugin</source>
        <translation>Waffen-Plugin</translation>
    </message>
    <message>
        <source>weapon package</source>
        <translation>Waffenpaket</translation>
    </message>
    <message>
        <source>weapon 1</source>
        <translation>Waffe 1</translation>
    </message>
    <message>
        <source>weapon 2</source>
        <translation>Waffe 2</translation>
    </message>
    <message>
        <source>weapon 3</source>
        <translation>Waffe 3</translation>
    </message>
    <message>
        <source>weapon 4</source>
        <translation>Waffe 4</translation>
    </message>
    <message>
        <source>weapon pack</source>
        <translation>Waffenpaket</translation>
    </message>
    <message>
        <source>this is prompt text that is saved to weapon pack file 
 
this question asks if you want to install this weapon pack</source>
        <translation>dieser Fragetext kommt in die Waffenpaket-Datei 
 
er fragt, ob du das Waffenpaket einbauen willst</translation>
    </message>
    <message>
        <source>WEAPON PACK

this is new format for distributing all weapons on one file 
it contains all weapons you have currently in zeziv 

format is like this : 

2360 bytes of weapon data same as used in zeziv.exe
560 bytes of weapon names same as used in zeziv.exe (including string length bytes)
180 chars long question text
file is alaways 3100 bytes long 
</source>
        <translation>WAFFENPAKET

das ist ein neues Format, um alle Waffen in einer Datei weiterzugeben 
es enthält alle Waffen, die du gerade in zeziv hast 

das Format sieht so aus : 

2360 Bytes Waffendaten wie in zeziv.exe
560 Bytes Waffennamen wie in zeziv.exe (samt Längenbytes)
180 Zeichen langer Fragetext
die Datei ist imer 3100 Bytes lang 
</translation>
    </message>
    <message>
        <source> weapons loaded !</source>
        <translation> Waffen geladen !</translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened yet: open it before saving the weapons into it.</source>
        <translation>Noch keine zeziv.exe geöffnet: öffne sie, bevor du die Waffen hineinspeicherst.</translation>
    </message>
    <message>
        <source> Weapons saved !</source>
        <translation> Waffen gespeichert !</translation>
    </message>
    <message>
        <source> Weapon pack saved !</source>
        <translation> Waffenpaket gespeichert !</translation>
    </message>
    <message>
        <source> weapon pack instaled !</source>
        <translation> Waffenpaket instaliert !</translation>
    </message>
    <message>
        <source> waiting ...</source>
        <translation> warte ...</translation>
    </message>
</context>
</TS>
