<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>vok::AboutWindow</name>
    <message>
        <source>2026, the Zeziv vok developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write to us through the project&apos;s issue tracker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more tools for the game:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the project&apos;s own pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>thanks to the player who explained</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sprite file format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and wrote the first routines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for weapon plugins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(who prefers to stay unnamed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the powerlevel file format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>thanks to everyone who helped with weapon editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>press enter to close ... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::Clipboard</name>
    <message>
        <source>The picture on the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported clipboard format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::ConstantsWindow</name>
    <message>
        <source>Aiming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ninja rope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cpu ai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bonuses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>custom ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no bottom limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>may not work correct yet ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invert gravity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>good</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon bonus settings : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>health bonus settings : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last open of %1 failed, so the constants have no zeziv.exe to be saved into: open it again before saving.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened yet: open it before saving the constants into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zeziv.exe backup created to : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>backup is created only once, <byte value="xd"/>this means that if you save again new backup will not be created <byte value="xd"/>except if you delete old one ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No zeziv.dat has been opened yet: open it before saving the blood value into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened on the &quot;custom ...&quot; tab yet: open it before saving a value into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds a blood value of %2, above the %3 that is stored: it is shown, and saved, as %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::EditHistory</name>
    <message>
        <source>undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (file changed on disk)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::ErrorReportBox</name>
    <message>
        <source>close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> reported Error : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>terminate program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::FieldRows</name>
    <message>
        <source>bottom right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bottom left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change weapon right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change weapon left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fire button press</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change button press</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump button press</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fire button release</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change button release</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump button release</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gravity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>y speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>max length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gravity on all bonuses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sprite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>explosion type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max extra time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>laser weapon number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blood limit in menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>worm gravity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How should the object explode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data type : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>start offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distribution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blow away on hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed variation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed multiply on bounce</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hit damage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create on explosion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time to explode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode time variation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Worm detect range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blood when hitting worm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gravity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map change on hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splinter ammount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splinter color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splinter type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave object trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay between objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave blood trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay between blood particles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove on worm hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode when stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode when hitting worm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color of bullets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Additional frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw on map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blown away by explosives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The distribution of the objects. 0 - The objects go straight, 32767 - The objects go in many directions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of objects to fire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Max) start speed. Only works when scatter type is set to all directions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acceleration add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how the weaponspeed increases / decreases over time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acceleration multiply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how the weapon accelerates
&lt;100=slower
100=no change
100=faster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recoil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how much you are blown back when you fire </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how much should explosion push away other objects when exploding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>when object will bounce it will multiply speed with this number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct damage projectiles do when hitting player worms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum wait time to explosion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum (negative) variation in time to explosion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how far away is object from worm when explodes (this is also starting distance from worm that shooted object)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove object when it hits a worm. Hit damage must be &gt; 0 for this to work</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode when hitting ground</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode when hitting ground ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explode when hitting worm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The amount of blood that an object causes to the target player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collide with other objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>will collide with other weapons / objects ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blown away by explosions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is the object&apos;s speed and direction affected by other explosions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Affected by worm motion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When checked, the weapon moves faster if the worm moves too </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gravity on the weapon
5000=Large gravity
0 = no gravity
-5000=Large negative gravity (it will go up) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shots per charge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay between shots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laser sight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave shells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>how often the weapon leaves shells behind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time to show firecone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number of frames the firecone is visible </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map change/Dirt effect on explosion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splinter amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount of splinter (new objects created on explosion)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color index of the splinter (if it is a particle). Will overwrite the color of the actual created object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of object created as splinter. See useful lists (objects).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splinter scatter type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of particles to leave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay between particles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of particle trail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound on launch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop sound while shooting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound on explosion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of shot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start frame of animation, bullet sprite. If set to 0, it is a particle object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of additional frames in the animation loop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop animation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>shell delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reload sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this is weapon name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this is real weapon index (you can&apos;t set this yet !)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this is weapon index used by this program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::FileBrowser</name>
    <message>
        <source>browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::FileDropTarget</name>
    <message>
        <source>%1: the path is %2 characters long; a dropped file opens only with a path of at most %3 characters. Move it to a shorter path, or open it with the window&apos;s own &quot;open&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::FontWindow</name>
    <message>
        <source>press open exe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to open the font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open exe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save exe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>draw transparent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; restore default font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no game executable has been opened: choose it with &quot;open exe&quot; first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::Game</name>
    <message>
        <source> or </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zeziv.exe was not found in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DOSBox was not found: install it with apt-get install dosbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::Guard</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::Launcher</name>
    <message>
        <source>edit sprites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>font editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>object editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hacks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about this program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run zeziv</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::LevelWindow</name>
    <message>
        <source>warning ! file size is wrong ! attempting to open anyway ...

%1 is %2 bytes; a powerlevel is %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Powerlevel editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open lev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save lev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>load bitmap palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bitmap palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>load palette from zeziv.exe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save palette to zeziv.exe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lev vok : Level editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bmp writes a 504 x 350 bitmap of 8 bits with the game&apos;s display palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lev vok : Powerlevel editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bmp writes a 504 x 350 bitmap of 8 bits with the powerlevel palette below</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::ObjectWindow</name>
    <message>
        <source>load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>object Plugin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> waiting ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>object 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>object 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>object 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> objects loaded !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No zeziv.exe has been loaded yet: load it before saving the objects into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> objects saved !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::SpriteWindow</name>
    <message>
        <source>chr vok - the sprite converter of Zeziv vok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2026 - the Zeziv vok developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>questions and reports go to the Zeziv vok developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zeziv vok also edits levels, the font, weapons, objects and constants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>thanks to everyone who worked out the sprite file format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>images exported are 8 - bit and contain default zeziv palette </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you can also import true color bitmaps, in that case </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image will be converted to 8 bit ... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open chr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save chr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> weapon object index </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> notes </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::TableEditor</name>
    <message>
        <source> ERROR !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::UserInterface</name>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As - </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These windows hold changes that are not saved:

%1

Save them first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has changed on disk since this window read it.

Overwrite: write this window&apos;s edits into it; what the other program changed elsewhere stays, and the window then shows it.
Reload: read it again and drop this window&apos;s edits.
Cancel: write nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vok::WeaponWindow</name>
    <message>
        <source>open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon plugin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>weapon pack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this is prompt text that is saved to weapon pack file 
 
this question asks if you want to install this weapon pack</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> weapons loaded !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No zeziv.exe has been opened yet: open it before saving the weapons into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Weapons saved !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Weapon pack saved !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> weapon pack instaled !</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
