<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Less than 1 minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4 (ANC)</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5 (Wireless Charging Case)</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1 (Lightning)</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2 (MagSafe Charging Case, USB-C)</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2 (MagSafe Charging Case, Lightning)</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple Health</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac output</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>Unwell</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>Excited</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>Midnight</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>Sky Blue</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>Hurt</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>Calm</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>Loved</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>Happy</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>Unlucky</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>Furious</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>Manual correction</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>Bored</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>Starlight</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>Thoughtful</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>Space Gray</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>Annoyed</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>Anxious</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>In the zone</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>Angry</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>Tired</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>Headphones (%@)</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>Sad</translation>
    </message>
</context>
</TS>
