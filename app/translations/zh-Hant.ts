<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>不足 1 分鐘</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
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
        <translation>AirPods 4（主動降噪）</translation>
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
        <translation>AirPods 5（配無線充電盒）</translation>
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
        <translation>AirPods Max 1（Lightning）</translation>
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
        <translation>AirPods Pro 2（配 MagSafe 充電盒（USB-C））</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2（配 MagSafe 充電盒（Lightning））</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple 健康</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac 輸出</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>不舒服</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>興奮</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>午夜色</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>天藍色</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>委屈</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>平靜</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>幸福</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>開心</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>悲催</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>憤怒</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>手動修正</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>無聊</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>星光色</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>有心事</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>未知裝置</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>太空灰色</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>煩躁</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>焦慮</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>狀態好</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>生氣</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>疲憊</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>粉紅色</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>耳機（%@）</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>難過</translation>
    </message>
</context>
</TS>
